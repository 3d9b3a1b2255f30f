/*
 * Assembles the pads of the game world in code: ground zones, barriers, overlay panels, price
 * labels and the links between them. The pad builders create their root inactive, add and fill its
 * components, and activate it last, so that the components start with their references in place.
 * Zones notice the bus, panels under the layout's canvas show the offer, and the buy buttons call
 * back into the pad's component. Price labels get their value through callbacks that read
 * Character::Instance, so they follow the player's progress instead of a number fixed at build
 * time.
 */
#include "game/pads/pad_builders.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/renderer.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/kit/builder_kit.h"
#include "game/kit/models.h"
#include "game/kit/pad_label.h"
#include "game/overlay/canvas_manager.h"
#include "game/pads/city_opener.h"
#include "game/pads/city_opener_trigger.h"
#include "game/pads/detail/barrier_obstacle.h"
#include "game/pads/detail/pad_panel.h"
#include "game/pads/detail/player_zone.h"
#include "game/pads/flying_money.h"
#include "game/pads/garage_options.h"
#include "game/pads/test_chunk.h"
#include "game/pads/test_chunk_activator.h"
#include "game/pads/ticket_price_upgrade_panel.h"
#include "game/pads/tile_status.h"
#include "game/pads/town_hall_update.h"
#include "game/progress/character.h"

namespace kit = game::kit;

namespace {

const engine::Color kPadColour{0.25f, 0.55f, 0.95f, 1};
const engine::Color kBarrierColour{0.9f, 0.3f, 0.1f, 1.0f};
const engine::Color kIconColour{1.0f, 0.85f, 0.25f, 1};

// What each kind of pad shows on its tile: a bus for the bus upgrade, a ticket, a coin for the
// pieces of a district, a key for a district's gate, a gear for the garage.
kit::Parts GearIcon() {
  // Each bar runs through the centre and so makes two opposite teeth: four bars at 45-degree steps
  // give eight. A bar at 180 would only repeat the one at 0.
  kit::Parts p = kit::CoinIcon({}, 2.4f, kIconColour);
  for (float yaw : {0.0f, 45.0f, 90.0f, 135.0f}) {
    engine::RendererPart tooth;
    tooth.center = {0, 0.07f, 0};
    tooth.size = {3.0f, 0.04f, 0.5f};
    tooth.color = kIconColour;
    tooth.rotation = {0, yaw, 0};
    p.push_back(tooth);
  }
  return p;
}

// A solid barrier (world position) that also cuts the navigation mesh while its collider is on.
engine::BoxCollider& Barrier(engine::Scene& scene, const std::string& name, const BarrierLayout& layout,
                             engine::Transform* parent) {
  // Stays inactive until the link below has both its references, so BarrierObstacle never runs
  // half connected.
  engine::GameObject& obj = kit::InactiveObject(scene, name, parent);
  obj.transform().SetPosition(layout.position);
  auto& box = obj.AddComponent<engine::BoxCollider>();
  // Collider, obstacle and visible box all take layout.size, so what the player sees is exactly
  // what blocks the bus.
  box.SetSize(layout.size);
  auto& obstacle = obj.AddComponent<engine::NavMeshObstacle>();
  obstacle.size = layout.size;
  // Lets a pad open the road by disabling the collider alone: the link switches the obstacle to
  // match after the frame.
  auto& link = obj.AddComponent<pads_detail::BarrierObstacle>();
  link.collider = &box;
  link.obstacle = &obstacle;
  kit::Look(obj, layout.size, kBarrierColour);
  obj.SetActive(true);
  // Returns the collider because the tile and chunk pads keep lists of colliders to disable; the
  // district opener goes from it to the object, which it destroys.
  return box;
}

// An empty inactive object for a slot whose layout names no piece, so that the pads' lists keep
// one entry per slot.
engine::GameObject& HiddenPiece(engine::Scene& scene, engine::Transform& parent) {
  return kit::InactiveObject(scene, "Piece", &parent);
}

engine::Text& Label(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                    engine::Vector2 at, const std::string& text) {
  return kit::AddLabel(kit::Element(scene, name, parent, at, {300, 80}), text, 40);
}

// A pad's panel under the overlay canvas: hidden, and taking no touches while hidden.
engine::CanvasGroup& HiddenPanel(engine::Scene& scene, engine::Transform* canvas, const std::string& name,
                                 engine::Vector2 at) {
  // The panel object is not created inactive as the pads are: the canvas group does the hiding,
  // and the pads later fade that group's opacity.
  engine::GameObject& obj = scene.CreateGameObject(name, canvas);
  auto& rect = engine::RectTransform::Of(obj);
  rect.SetSizeDelta({400, 260});
  rect.SetAnchoredPosition(at);
  kit::AddImage(obj, {0.13f, 0.15f, 0.2f, 0.92f});
  return kit::AddHiddenGroup(obj);
}

// Shared body of the bus and ticket pads. Pad must derive from LevelPad, which owns the panel,
// button and label fields. The event is passed as a member pointer because each pad keeps it in a
// field of its own name.
template <class Pad>
engine::GameObject& BuildUpgradePad(engine::Scene& scene, const PadLayout& layout, engine::Transform* parent,
                                    std::shared_ptr<Vantor::Vantor_GameEvent> Pad::*event, kit::Parts icon) {
  engine::GameObject& obj = kit::InactiveObject(scene, layout.name, parent, layout.position);
  kit::GroundZone(obj, layout.size, kPadColour, std::move(icon));
  auto& pad = obj.AddComponent<Pad>();
  OfferPanel offer = BuildOfferPanel(scene, layout.canvas, layout.name + "Panel", layout.panelPosition);
  pad.myUpgradeCanvas = offer.panel;
  pad.seatUpgradeButton = offer.buy;
  pad.moneyText = offer.price;
  pad.*event = layout.event;
  // The cast makes the subscriber's type match LevelPad::UpgradeSeat, which is declared in the
  // base and not in Pad.
  offer.buy->onClick.Subscribe(static_cast<LevelPad*>(&pad), &LevelPad::UpgradeSeat);
  obj.SetActive(true);
  return obj;
}

}  // namespace

OfferPanel BuildOfferPanel(engine::Scene& scene, engine::Transform* canvas, const std::string& name,
                           engine::Vector2 anchoredPosition) {
  OfferPanel offer;
  offer.panel = &HiddenPanel(scene, canvas, name, anchoredPosition);
  engine::Transform& root = offer.panel->transform();
  // Empty at first. The level pads write the price each time they open the panel, while the
  // fixed-price chunk fills it once at build time.
  offer.price = &Label(scene, "Price", root, {0, 60}, "");
  engine::GameObject& buttonObj = kit::Element(scene, "Buy", root, {0, -60}, {240, 90});
  kit::AddImage(buttonObj, engine::Color::white());
  offer.buy = &buttonObj.AddComponent<engine::Button>();
  Label(scene, "Text", buttonObj.transform(), {0, 0}, "Buy");
  return offer;
}

engine::GameObject& BuildGaragePad(engine::Scene& scene, const PadLayout& layout, engine::Transform* parent) {
  engine::GameObject& obj = kit::InactiveObject(scene, layout.name, parent, layout.position);
  kit::GroundZone(obj, layout.size, kPadColour, GearIcon());
  // No field needs filling here: GarageOptions finds the overlay by itself at start. The pad has
  // no offer panel of its own either, as it opens the overlay's upgrade panel.
  obj.AddComponent<GarageOptions>();
  // The overlay's Upgrade button is gone once the panel was closed; the pad says it is the way
  // back to the upgrades, in the world where the player drives.
  kit::AddLabel(kit::Object(scene, "Label", &obj.transform(), {0, 2, 0}), "Upgrades", 18);
  obj.SetActive(true);
  return obj;
}

engine::GameObject& BuildTownHallPad(engine::Scene& scene, const PadLayout& layout,
                                     engine::Transform* parent) {
  engine::GameObject& pad = BuildUpgradePad<TownHallUpdate>(
      scene, layout, parent, &TownHallUpdate::seatUpgrade, kit::BusIcon({}, 3.2f, kIconColour));
  // The label has three states: nothing without a progress holder, the price while a level can be
  // bought, and the top mark afterwards. With the limit of 10, bus level 9 still shows a price and
  // level 10 shows the top.
  kit::AddPadLabel(pad, "Bus upgrade", [] {
    const Character* c = Character::Instance.get();
    if (!c) return kit::PadPrice::None();
    return pads_detail::CanBuyLevel(c->busLevel) ? kit::PadPrice::Of(c->busUpgradePrice)
                                                 : kit::PadPrice::Top();
  });
  return pad;
}

engine::GameObject& BuildTicketPad(engine::Scene& scene, const PadLayout& layout, engine::Transform* parent) {
  engine::GameObject& pad = BuildUpgradePad<TicketPriceUpgradePanel>(
      scene, layout, parent, &TicketPriceUpgradePanel::moneyUpgrade, kit::TicketIcon({}, 3.2f, kIconColour));
  // Same three states as the bus label, read from the ticket level and ticket price.
  kit::AddPadLabel(pad, "Ticket price", [] {
    const Character* c = Character::Instance.get();
    if (!c) return kit::PadPrice::None();
    return pads_detail::CanBuyLevel(c->ticketPriceUpgrade) ? kit::PadPrice::Of(c->ticketUpgradePrice)
                                                           : kit::PadPrice::Top();
  });
  return pad;
}

CityOpener& BuildCityOpener(engine::Scene& scene, const CityOpenerLayout& layout, engine::Transform* parent) {
  engine::GameObject& root = kit::InactiveObject(scene, layout.name, parent, layout.position);
  auto& opener = root.AddComponent<CityOpener>();
  opener.toAccess = layout.district;
  opener.moneyUpdate = layout.moneyUpdate;
  opener.cm = layout.cm;
  opener.target = layout.target;

  // As a child of the inactive root, the zone can't react to the bus before the opener is fully
  // wired.
  engine::GameObject& zone = scene.CreateGameObject("Zone", &root.transform());
  kit::GroundZone(zone, layout.zoneSize, kPadColour, kit::KeyIcon({}, 3, kIconColour));
  auto& trigger = zone.AddComponent<CityOpenerTrigger>();
  trigger.cityOpener = &opener;
  // The opener works out its own number from toAccess in Start. Both must name the same district,
  // because a payment goes by the number passed in, while BuyCity opens the opener's own.
  trigger.toCity = static_cast<std::int32_t>(layout.district) + 1;  // cityThree is district 3
  // The zone goes with the barriers: an open district has nothing left to pay.
  opener.destroyAfterUnlock.push_back(&zone);
  const std::int32_t city = static_cast<std::int32_t>(layout.district) + 1;
  kit::AddPadLabel(zone, "Open district " + std::to_string(city), [city] {
    // What is left to pay, as the progress holder keeps it for each closed district.
    const Character* c = Character::Instance.get();
    // The label goes blank as soon as the district is open, even if the zone still exists for a
    // moment.
    if (!c || CityOpener::IsOpen(*c, city)) return kit::PadPrice::None();
    // The last branch takes every number other than 3 and 4, so the layout has to name district 3,
    // 4 or 5.
    const std::int32_t left = city == 3 ? c->yellowCity : city == 4 ? c->orangeCity : c->pinkCity;
    return kit::PadPrice::Of(left);
  });

  // Whole barrier objects go into the list, so opening the district removes collider, obstacle and
  // look together.
  for (std::size_t i = 0; i < layout.barriers.size(); ++i)
    opener.destroyAfterUnlock.push_back(
        &Barrier(scene, "Barrier" + std::to_string(i), layout.barriers[i], &root.transform()).gameObject());

  engine::CanvasGroup& panel = HiddenPanel(scene, layout.canvas, layout.name + "Panel", layout.panelPosition);
  opener.myCanvas = &panel;
  opener.coinText = &Label(scene, "Coins", panel.transform(), {0, 0}, "");
  // Without a target in the layout, the flying money heads for the cost panel. This has to come
  // after the panel is created.
  if (!layout.target) opener.target = &panel.transform();
  // From here the opener can start: it hides the panel and, if the saved progress has the district
  // open already, removes panel, zone and barriers.
  root.SetActive(true);
  return opener;
}

TileStatus& BuildTileGroup(engine::Scene& scene, const TileGroupLayout& layout, engine::Transform* parent) {
  engine::GameObject& root = kit::InactiveObject(scene, layout.name, parent);
  auto& tiles = root.AddComponent<TileStatus>();
  // The two pointer tables let the loop reach the numbered fields of TileStatus by index: tile 0
  // fills connectedTiles1 and barriersOne, tile 1 the second pair, and so on.
  std::int32_t* connected[TileStatus::kTiles] = {&tiles.connectedTiles1, &tiles.connectedTiles2,
                                                 &tiles.connectedTiles3};
  std::vector<engine::Ref<engine::Collider>>* barrierSets[TileStatus::kTiles] = {
      &tiles.barriersOne, &tiles.barriersTwo, &tiles.barriersThree};
  // Tiles beyond kTiles are ignored, which also keeps i inside both tables. With fewer tiles, the
  // remaining fields keep their defaults.
  const std::size_t count = std::min<std::size_t>(layout.tiles.size(), TileStatus::kTiles);
  for (std::size_t i = 0; i < count; ++i) {
    const TileLayout& tile = layout.tiles[i];
    const std::string index = std::to_string(i);
    *connected[i] = tile.district;

    engine::GameObject& zone = scene.CreateGameObject("Zone" + index, &root.transform());
    zone.transform().SetPosition(tile.zonePosition);
    kit::GroundZone(zone, tile.zoneSize, kPadColour, kit::CoinIcon({}, 2.6f, kIconColour));
    // The district is copied into the callback, which outlives this loop and the layout it came
    // from.
    kit::AddPadLabel(zone, "New streets", [district = tile.district] {
      const Character* c = Character::Instance.get();
      return c && !CityOpener::IsOpen(*c, district) ? kit::PadPrice::Of(c->tilePrice) : kit::PadPrice::None();
    });
    auto& activator = zone.AddComponent<TestChunkActivator>();
    activator.testChunk = &tiles;
    // This is the slot in the group, counted from 0, and not the district number held in
    // connectedTiles.
    activator.which = static_cast<std::int32_t>(i);

    for (std::size_t b = 0; b < tile.barriers.size(); ++b)
      barrierSets[i]->push_back(
          &Barrier(scene, "Barrier" + index + "_" + std::to_string(b), tile.barriers[b], &root.transform()));

    // One entry is pushed for every tile, even without a piece; skipping one would shift the later
    // entries against myCanvas, coinText and buyButtons.
    tiles.unlockedTiles.push_back(tile.unlocked ? tile.unlocked : &HiddenPiece(scene, root.transform()));

    // The tiles' panels all sit at the same screen position and tell themselves apart only by
    // index and by which one is faded in.
    OfferPanel offer =
        BuildOfferPanel(scene, layout.canvas, layout.name + "Panel" + index, layout.panelPosition);
    tiles.myCanvas.push_back(offer.panel);
    tiles.coinText.push_back(offer.price);
    tiles.buyButtons.push_back(offer.buy);
    const auto which = static_cast<std::int32_t>(i);
    // The button lives under the canvas and not under this root, so it can outlive the group; the
    // checked reference then turns a click into nothing.
    engine::Ref<TileStatus> ref = &tiles;
    offer.buy->onClick.Subscribe([ref, which] {
      if (ref) ref->UnlockedChunk(which);
    });
  }
  root.SetActive(true);
  return tiles;
}

TestChunk& BuildFixedPriceChunk(engine::Scene& scene, const FixedChunkLayout& layout,
                                engine::Transform* parent) {
  engine::GameObject& root = kit::InactiveObject(scene, layout.name, parent);
  auto& chunk = root.AddComponent<TestChunk>();
  chunk.whichChunk1 = layout.whichChunk1;
  chunk.whichChunk2 = layout.whichChunk2;
  engine::Ref<TestChunk> ref = &chunk;
  // Exactly two zones, matching whichChunk1 and whichChunk2. The index i ties together zone,
  // piece, panel and button, so all lists must be filled in this order.
  for (std::int32_t i = 0; i < 2; ++i) {
    const std::string index = std::to_string(i);
    engine::GameObject& zone = scene.CreateGameObject("Zone" + index, &root.transform());
    zone.transform().SetPosition(layout.zonePositions[i]);
    kit::GroundZone(zone, layout.zoneSize, kPadColour, kit::CoinIcon({}, 2.6f, kIconColour));
    kit::AddPadLabel(zone, "New district", [district = i == 0 ? layout.whichChunk1 : layout.whichChunk2] {
      const Character* c = Character::Instance.get();
      return c && !CityOpener::IsOpen(*c, district) ? kit::PadPrice::Of(TestChunk::kPrice)
                                                    : kit::PadPrice::None();
    });
    // TestChunk sits on the root while the trigger is on the zone, so this component forwards
    // enter and exit together with the slot's index.
    auto& glue = zone.AddComponent<pads_detail::PlayerZone>();
    glue.onEnter = [ref, i] {
      if (ref) ref->ActivateCanvas(i);
    };
    glue.onExit = [ref, i] {
      if (ref) ref->DeActivateCanvas(i);
    };

    chunk.unlockedChunk.push_back(layout.unlocked[i] ? layout.unlocked[i]
                                                     : &HiddenPiece(scene, root.transform()));
    OfferPanel offer =
        BuildOfferPanel(scene, layout.canvas, layout.name + "Panel" + index, layout.panelPosition);
    // The price is a constant, so writing it once is enough and no refresh is needed when the
    // panel opens.
    offer.price->text = std::to_string(TestChunk::kPrice);
    chunk.myCanvass.push_back(offer.panel);
    chunk.buyButtons.push_back(offer.buy);
    offer.buy->onClick.Subscribe([ref, i] {
      if (ref) ref->UnlockedChunk(i);
    });
  }
  // Both zones share this one list of barriers, unlike the tile group, where each tile has a set
  // of its own.
  for (std::size_t b = 0; b < layout.barriers.size(); ++b)
    chunk.colBarriers.push_back(
        &Barrier(scene, "Barrier" + std::to_string(b), layout.barriers[b], &root.transform()));
  root.SetActive(true);
  return chunk;
}

engine::Prefab MoneySpritePrefab() {
  return {"MoneySprite", [](engine::GameObject& root) {
            engine::RectTransform::Of(root).SetSizeDelta({80, 80});
            // Not a touch target, so a sprite crossing the overlay doesn't swallow a tap meant for
            // a button beneath it.
            kit::AddImage(root, engine::Color::white(), "money").raycastTarget = false;
            // Marked as a sprite, it stays put until StartFly gives it a target. MoneySpriteLaunch
            // makes that call and also destroys the copy after a second.
            root.AddComponent<FlyingMoney>().isSprite = true;
          }};
}

engine::Prefab MoneyEffectPrefab() {
  return {"MoneyEffect", [](engine::GameObject& root) {
            engine::RectTransform::Of(root).SetSizeDelta({80, 80});
            kit::AddImage(root, engine::Color::white(), "money").raycastTarget = false;
            // The counterpart needs no launcher: with isSprite false, FlyingMoney picks the money
            // counter as its target in Start and ends its own life after destTime.
            root.AddComponent<FlyingMoney>().isSprite = false;
          }};
}
