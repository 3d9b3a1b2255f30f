// Ten simulated minutes of the city from a new game, played by the autoplay driver.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/autoplay/autoplay_driver.h"
#include "app/game_session.h"
#include "engine/core/runtime.h"
#include "game/progress/character.h"
#include "game/save/character_data.h"
#include "game/save/save_load.h"

namespace app {
namespace {

TEST(Autoplay, TenMinutesFromANewGameEarnDeliverBothOpenColoursAndSave) {
  auto dir = std::filesystem::temp_directory_path() / ("wendlow-autoplay-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    GameSession session({dir.string(), 1, true, false});
    ASSERT_TRUE(session.Start("city", false));
    engine::Runtime& rt = session.runtime();
    rt.Frame();
    AutoplayDriver* driver = session.EnableAutoplay();
    ASSERT_NE(driver, nullptr);
    for (int f = 0; f < 10 * 60 * 60; ++f) rt.Frame();
    Character* c = Character::Instance.get();
    ASSERT_NE(c, nullptr);
    EXPECT_GT(driver->moneyEarned, 0);
    EXPECT_GT(driver->deliveries[0], 0) << "red";
    EXPECT_GT(driver->deliveries[1], 0) << "blue";
    EXPECT_GT(c->busLevel, 1) << "it spent money at the pads";
    SaveLoad::Flush();
    auto saved = SaveLoad::LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, CharacterData::From(*c)) << "the file holds the progress";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
