#pragma once

// A district opener: sells district 3, 4 or 5 coin by coin while the player's bus stands in its
// zone (CityOpenerTrigger), shows the remaining cost on a panel, throws a flying money sprite at
// every tenth payment step, and removes its barriers once the district is open. An open
// district stays open: at every later start the opener removes its panel and barriers again.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/stations/passenger_type.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace Vantor {
class Vantor_GameEvent;
}

class CanvasManager;
class Character;

class CityOpener : public engine::Behaviour {
 public:
  // Payment steps between two flying money sprites.
  static constexpr std::int32_t kStepsPerSprite = 10;

  // Set by the scene.
  CityEnumSelect toAccess = CityEnumSelect::cityOne;  // cityOne / cityTwo: toAccesCityNumber is the scene's
  std::vector<engine::Ref<engine::GameObject>> destroyAfterUnlock;  // removed once the district is open
  engine::Ref<engine::CanvasGroup> myCanvas;                        // shows the remaining cost
  engine::Ref<engine::Text> coinText;
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUpdate;  // raised after each payment step
  engine::Ref<CanvasManager> cm;                          // launches the flying money
  engine::Ref<engine::Transform> target;                  // where the flying money goes

  std::int32_t toAccesCityNumber = 0;  // 3, 4 or 5 from toAccess (else the scene's number)
  std::int32_t modNumber = 0;          // payment steps since the last flying sprite

  // Hides the panel, takes the district number, removes panel and barriers of an open district.
  void Start() override;

  // For district 3, 4 or 5 once open: destroys the panel after 0.05 s and every barrier.
  void CheckCityStatus(std::int32_t cityCode);
  // Fades the panel in (temp) or out over 0.2 s, and shows the remaining cost of the district.
  void ActivateCanvas(bool temp, std::int32_t cityCode);
  // One payment step: one coin from the money into the district while both last; every tenth
  // step a flying sprite; the district opens at the step that pays its last coin. Raises
  // moneyUpdate and saves. A district that is already open takes nothing.
  void TakeCityStatus(std::int32_t cityCode);
  // Opens the district once: ChunkSave(district, 1), one more tile counted, save, barriers away.
  void BuyCity();

  // True when district cityCode (3, 4 or 5) is open.
  static bool IsOpen(const Character& character, std::int32_t cityCode);

 private:
  // The progress holder's remaining cost of district 3, 4 or 5, else nullptr.
  static std::int32_t* RemainingCost(Character& character, std::int32_t cityCode);
  void LaunchMoneySprite();
};
