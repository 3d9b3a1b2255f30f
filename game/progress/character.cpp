#include "game/progress/character.h"

#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "game/save/character_data.h"
#include "game/save/save_load.h"
#include "toolkit/events/vantor_game_event.h"

namespace {

engine::StaticReset resetInstance([] { Character::Instance = nullptr; });

// Indexed by level - 1. The upgrade price at level n is the cost of going from n to n + 1; the
// bus and the ticket share it.
constexpr std::array<std::int32_t, Character::kMaxLevel> kUpgradePrice = {100, 155, 226,  319,  440,
                                                                          597, 801, 1066, 1410, 1858};
constexpr std::array<float, Character::kMaxLevel> kTicketPrice = {5, 7, 10, 14, 19, 25, 32, 40, 49, 59};

bool InTable(std::int32_t level) { return level >= 1 && level <= Character::kMaxLevel; }

void SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& object : objects)
    if (object) object->SetActive(active);
}

}  // namespace

void Character::Awake() {
  if (Instance) {
    // The first one stays in charge; this one does nothing.
    engine::Debug::LogWarning("More than one LevelSystem in scene!");
    return;
  }
  Instance = this;
  LoadGame();
}

void Character::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Character::LoadGame() {
  if (auto data = SaveLoad::LoadData()) {
    firstGame = false;
    // A level out of 1..10 earns nothing per delivery or makes delivery impossible; a flag
    // other than 0 or 1 counts extra helper buses. They load corrected, with one warning.
    const auto outOfRange = data->OutOfRangeFields();
    if (!outOfRange.empty()) {
      std::string fields;
      for (const auto& o : outOfRange)
        fields += (fields.empty() ? "" : ", ") + std::string(o.field) + " " + std::to_string(o.stored) +
                  " -> " + std::to_string(o.corrected);
      engine::Debug::LogWarning("Save file values out of range, loaded corrected: " + fields);
    }
    CopyIn(data->Corrected());
  } else {
    firstGame = true;
    CopyIn(CharacterData::NewGame());
    // Written at once, so the missing-file error is logged in the first run only.
    SaveGame();
  }
  GenerateMap();
}

void Character::CopyIn(const CharacterData& data) {
  cName = data.characterName;
  myMoney = data.myMoney;
  busLevel = data.busLevel;
  driverSkill = data.driverSkill;
  stationCount = data.stationCount;
  tileCount = data.tileCount;
  ticketPriceUpgrade = data.ticketPriceUpgrade;
  experience = data.experince;
  experienceToNextLevel = data.experienceToNextLevel;
  helperBus1 = data.helperBus1;
  helperBus2 = data.helperBus2;
  helperBus3 = data.helperBus3;
  city1 = data.City1;
  city2 = data.City2;
  city3 = data.City3;
  city4 = data.City4;
  city5 = data.City5;
  yellowCity = data.yellowCity;
  pinkCity = data.pinkCity;
  orangeCity = data.orangeCity;
}

void Character::SaveGame() { SaveLoad::SaveData(*this); }

void Character::GenerateMap() {
  SetAllActive(cityOne, city1 == 1);
  SetAllActive(cityTwo, city2 == 1);
  SetAllActive(cityThree, city3 == 1);
  SetAllActive(cityFour, city4 == 1);
  SetAllActive(cityFive, city5 == 1);
}

void Character::GetMoney(std::int64_t mny) {
  myMoney += mny;
  SaveGame();
  if (moneyUIUpdate) moneyUIUpdate->Raise();
}

void Character::AddExperience(std::int32_t experienceToAdd) {
  experience += experienceToAdd;
  if (experience >= experienceToNextLevel) {
    ++driverSkill;
    experience -= experienceToNextLevel;
    experienceToNextLevel = driverSkill * 50;
  }
  SaveGame();
}

void Character::SetLevel(std::int32_t value) {
  driverSkill = value;
  experience -= experienceToNextLevel;
  experienceToNextLevel = value * 50;
  SaveGame();
}

void Character::BusLevelUpgrade() {
  if (busLevel <= kMaxLevel - 1) ++busLevel;
  SaveGame();
}

void Character::TicketUpgrade() {
  if (ticketPriceUpgrade <= kMaxLevel - 1) ++ticketPriceUpgrade;
  SaveGame();
}

std::int32_t Character::BusUpgradePrice() {
  if (InTable(busLevel)) busUpgradePrice = kUpgradePrice[busLevel - 1];
  return busUpgradePrice;
}

std::int32_t Character::TicketUpgradePrice() {
  if (InTable(ticketPriceUpgrade)) ticketUpgradePrice = kUpgradePrice[ticketPriceUpgrade - 1];
  return ticketUpgradePrice;
}

float Character::TicketPrice() {
  if (InTable(ticketPriceUpgrade)) ticketPrice = kTicketPrice[ticketPriceUpgrade - 1];
  return ticketPrice;
}

std::int32_t Character::TilePrice() {
  // From 20 tiles on the price drops back to 1250.
  if (tileCount <= 1)
    tilePrice = 100;
  else if (tileCount <= 3)
    tilePrice = 500;
  else if (tileCount == 4)
    tilePrice = 1000;
  else if (tileCount <= 19)
    tilePrice = 5000;
  else
    tilePrice = 1250;
  return tilePrice;
}

void Character::ChunkSave(std::int32_t whichChunk, std::int32_t state) {
  switch (whichChunk) {
    case 3:
      city3 = state;
      break;
    case 4:
      city4 = state;
      break;
    case 5:
      city5 = state;
      break;
    default:
      break;
  }
  SaveGame();
  GenerateMap();
}

void Character::GetTileCount(std::int32_t /*tile*/) {
  ++tileCount;
  SaveGame();
}

void Character::ResetMyGame() {
  // The new game's record, with two differences: what is left to pay for districts 3 to 5 is
  // kept, and the second driver level needs 50 experience rather than 100. firstGame is kept
  // and the map is not re-applied.
  CharacterData fresh = CharacterData::NewGame();
  fresh.experienceToNextLevel = 50;
  fresh.yellowCity = yellowCity;
  fresh.orangeCity = orangeCity;
  fresh.pinkCity = pinkCity;
  CopyIn(fresh);
  SaveGame();
}
