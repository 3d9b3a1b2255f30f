#pragma once

// Builders for the city scene's pads: garage, town hall, ticket pad, district openers with
// their barriers and remaining-cost panels, tile groups, the fixed-price chunk, and the money
// sprite templates. Positions are world positions (local to parent when one is given); panels
// go under the overlay canvas the builder is given. Every zone is a trigger box reacting to the
// collider tagged "Player"; the bus needs a rigid body for the zones to see it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/stations/passenger_type.h"

namespace engine {
class BoxCollider;
class Button;
class CanvasGroup;
class Scene;
class Text;
class Transform;
}  // namespace engine

namespace Vantor {
class Vantor_GameEvent;
}

class CanvasManager;
class CityOpener;
class TestChunk;
class TileStatus;

// A solid box that blocks the bus (a barrier), world position and size in metres.
struct BarrierLayout {
  engine::Vector3 position{};
  engine::Vector3 size{8, 3, 1};
};

// A pad: a trigger box on the road.
struct PadLayout {
  std::string name = "Pad";
  engine::Vector3 position{};
  engine::Vector3 size{6, 4, 6};
  engine::Transform* canvas = nullptr;              // the overlay canvas the pad's panel goes under
  engine::Vector2 panelPosition{0, 300};            // anchored position of the panel, canvas units
  std::shared_ptr<Vantor::Vantor_GameEvent> event;  // seatUpgrade (town hall) or moneyUpgrade (ticket pad)
};

// A pad's offer panel: hidden panel with a price label and a buy button.
struct OfferPanel {
  engine::CanvasGroup* panel = nullptr;
  engine::Text* price = nullptr;
  engine::Button* buy = nullptr;
};

struct CityOpenerLayout {
  std::string name = "CityOpener";
  CityEnumSelect district = CityEnumSelect::cityThree;  // cityThree, cityFour or cityFive
  engine::Vector3 position{};
  engine::Vector3 zoneSize{10, 4, 10};
  std::vector<BarrierLayout> barriers;  // removed once the district is open
  engine::Transform* canvas = nullptr;  // the remaining-cost panel goes here
  engine::Vector2 panelPosition{0, 300};
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUpdate;  // raised after each payment step
  CanvasManager* cm = nullptr;                            // launches the flying money
  engine::Transform* target = nullptr;                    // where the flying money goes (e.g. the panel)
};

// One tile of a tile group.
struct TileLayout {
  std::int32_t district = 3;  // the district number ChunkSave opens for it
  engine::Vector3 zonePosition{};
  engine::Vector3 zoneSize{6, 4, 6};
  std::vector<BarrierLayout> barriers;
  engine::GameObject* unlocked = nullptr;  // active once bought; when null a hidden "Piece" child is made
};

struct TileGroupLayout {
  std::string name = "Tiles";
  std::vector<TileLayout> tiles;  // up to three
  engine::Transform* canvas = nullptr;
  engine::Vector2 panelPosition{0, 300};
};

struct FixedChunkLayout {
  std::string name = "FixedChunk";
  std::int32_t whichChunk1 = 3, whichChunk2 = 4;  // district numbers of the two pieces
  engine::Vector3 zonePositions[2]{};
  engine::Vector3 zoneSize{6, 4, 6};
  std::vector<BarrierLayout> barriers;
  engine::GameObject* unlocked[2] = {nullptr, nullptr};  // null: a hidden "Piece" child is made
  engine::Transform* canvas = nullptr;
  engine::Vector2 panelPosition{0, 300};
};

// A garage pad (GarageOptions): opens the overlay's upgrade panel while the bus stands on it;
// a label "Upgrades" above it says so.
engine::GameObject& BuildGaragePad(engine::Scene& scene, const PadLayout& layout,
                                   engine::Transform* parent = nullptr);
// A town-hall pad (TownHallUpdate) with its offer panel; buy → UpgradeSeat; layout.event is seatUpgrade.
engine::GameObject& BuildTownHallPad(engine::Scene& scene, const PadLayout& layout,
                                     engine::Transform* parent = nullptr);
// A ticket pad (TicketPriceUpgradePanel) with its offer panel; buy → UpgradeSeat; layout.event is moneyUpgrade.
engine::GameObject& BuildTicketPad(engine::Scene& scene, const PadLayout& layout,
                                   engine::Transform* parent = nullptr);
// A district opener: root "CityOpener" (CityOpener), child "Zone" (trigger, CityOpenerTrigger),
// children "Barrier0".. (solid boxes), a remaining-cost panel under layout.canvas; the zone and the
// barriers go when the district opens.
CityOpener& BuildCityOpener(engine::Scene& scene, const CityOpenerLayout& layout,
                            engine::Transform* parent = nullptr);
// A tile group (TileStatus) with one zone (TestChunkActivator), barrier set, piece and offer panel
// per tile; buy i → UnlockedChunk(i). Call MyChunkStatus() at scene start.
TileStatus& BuildTileGroup(engine::Scene& scene, const TileGroupLayout& layout,
                           engine::Transform* parent = nullptr);
// A two-piece chunk at 500 (TestChunk): two zones fading its two offer panels, the barriers and
// the pieces; buy i → UnlockedChunk(i). Call MyChunkStatus() at scene start.
TestChunk& BuildFixedPriceChunk(engine::Scene& scene, const FixedChunkLayout& layout,
                                engine::Transform* parent = nullptr);
// The overlay's moneySpritePrefab: an interface image "money" carrying a FlyingMoney sprite.
engine::Prefab MoneySpritePrefab();
// The overlay's spawnMoney template: a money effect that flies to the object tagged "Money" by
// itself and is gone after 1 s.
engine::Prefab MoneyEffectPrefab();
// An offer panel under canvas (hidden, touches off): a price label and a "Buy" button.
OfferPanel BuildOfferPanel(engine::Scene& scene, engine::Transform* canvas, const std::string& name,
                           engine::Vector2 anchoredPosition);
