#pragma once

// The progress holder: every bit of the player's progress (money, bus and ticket levels, driver
// level and experience, helper buses, districts), the price tables, and a save after each change.
// One per scene, published as Character::Instance when the scene creates it; other components
// read Instance from their first update on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace Vantor {
class Vantor_GameEvent;
}
struct CharacterData;

class Character : public engine::Behaviour {
 public:
  // The live progress holder; null before a scene made one (and after it is destroyed).
  static inline engine::Ref<Character> Instance;

  // Highest bus and ticket level.
  static constexpr std::int32_t kMaxLevel = 10;

  // Raised after every change of money. Set by the scene.
  std::shared_ptr<Vantor::Vantor_GameEvent> moneyUIUpdate;

  // Saved progress (the save file's fields).
  std::string cName;  // shown, never edited by the game
  std::int64_t myMoney = 0;
  std::int32_t busLevel = 0;  // 1..10
  std::int32_t driverSkill = 1;
  std::int32_t experience = 1;
  std::int32_t experienceToNextLevel = 10;
  std::int32_t helperBus1 = 0, helperBus2 = 0, helperBus3 = 0;  // 1 once bought
  std::int32_t stationCount = 0;                                // multiplies the bonus reward
  std::int32_t tileCount = 0;  // selects the tile price; +1 per district bought
  std::int32_t yellowCity = 0, orangeCity = 0, pinkCity = 0;  // coins still owed for districts 3, 4, 5
  std::int32_t ticketPriceUpgrade = 0;                        // ticket level 1..10
  std::int32_t city1 = 0, city2 = 0, city3 = 0, city4 = 0, city5 = 0;  // 1 when open

  // The objects of districts 1..5; active exactly when the district is open. Set by the scene.
  std::vector<engine::Ref<engine::GameObject>> cityOne, cityTwo, cityThree, cityFour, cityFive;

  // The last result of each price operation (0 until computed).
  std::int32_t tilePrice = 0;
  std::int32_t busUpgradePrice = 0;
  std::int32_t ticketUpgradePrice = 0;
  float ticketPrice = 0;

  // True when no save file existed when the progress was loaded.
  bool firstGame = false;

  // Publishes itself as Instance and loads the progress; a second one logs and stays inert.
  void Awake() override;
  void OnDestroy() override;

  // Reads the save file, or starts (and saves at once) a new game; then GenerateMap().
  void LoadGame();
  // Writes the whole progress to the save file.
  void SaveGame();
  // Activates the objects of each open district, deactivates those of the closed ones.
  void GenerateMap();

  // Adds mny (negative to pay) to the money, saves, raises moneyUIUpdate. Never refuses:
  // callers check that the player can afford it.
  void GetMoney(std::int64_t mny);
  // Adds experience; reaching experienceToNextLevel gains one driver level (at most one per
  // call), keeps the rest, and sets the next need to the new level × 50. Saves.
  void AddExperience(std::int32_t experienceToAdd);
  // Sets the driver level to value, takes the current need off the experience, next need
  // value × 50. Saves.
  void SetLevel(std::int32_t value);
  // One bus level up unless at the cap. Saves either way.
  void BusLevelUpgrade();
  // One ticket level up unless at the cap. Saves either way.
  void TicketUpgrade();

  // The price of the next bus level (the cap returns the last row); stored in busUpgradePrice.
  std::int32_t BusUpgradePrice();
  // The price of the next ticket level; stored in ticketUpgradePrice.
  std::int32_t TicketUpgradePrice();
  // The fare at the current ticket level; stored in ticketPrice.
  float TicketPrice();
  // The price of the next district tile by tileCount; stored in tilePrice.
  std::int32_t TilePrice();

  // Opens (state 1) or closes district 3, 4 or 5; other chunks change no flag. Saves, then
  // GenerateMap().
  void ChunkSave(std::int32_t whichChunk, std::int32_t state);
  // One more tile bought (the argument is not used). Saves.
  void GetTileCount(std::int32_t tile);
  // Back to the start: no name, no money, every level 1, experience 1 of 50, districts 1 and 2
  // open. Keeps the district costs and firstGame; does not re-apply the map. Saves.
  void ResetMyGame();

 private:
  // Takes every saved field from a record (the save file's or the new game's).
  void CopyIn(const CharacterData& data);
};
