// Ten simulated minutes of the city from a new game, played by the autoplay driver.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/autoplay/autoplay_driver.h"
#include "app/game_session.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/ui/button.h"
#include "game/progress/character.h"
#include "game/save/character_data.h"
#include "game/save/save_load.h"
#include "game/seats/helper_bus_ui.h"

namespace app {
namespace {

TEST(Autoplay, TenMinutesFromANewGameEarnDeliverBothOpenColoursAndSave) {
  // The process id keeps parallel runs apart, and a folder left by an earlier process with the
  // same id is cleared first, so the game starts without a save.
  auto dir = std::filesystem::temp_directory_path() / ("wendlow-autoplay-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // The session lives in an inner block so that it is destroyed before its data folder is
    // removed.
    GameSession session({dir.string(), 1, true, false});
    ASSERT_TRUE(session.Start("city", false));
    engine::Runtime& rt = session.runtime();
    rt.Frame();
    AutoplayDriver* driver = session.EnableAutoplay();
    ASSERT_NE(driver, nullptr);
    // 36000 frames are ten minutes at 60 frames a second.
    for (int f = 0; f < 10 * 60 * 60; ++f) rt.Frame();
    Character* c = Character::Instance.get();
    ASSERT_NE(c, nullptr);
    EXPECT_GT(driver->moneyEarned, 0);
    EXPECT_GT(driver->deliveries[0], 0) << "red";
    EXPECT_GT(driver->deliveries[1], 0) << "blue";
    EXPECT_GT(c->busLevel, 1) << "it spent money at the pads";
    // Flush comes before the load so that the file is compared at the same point of progress as
    // the live character.
    SaveLoad::Flush();
    auto saved = SaveLoad::LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, CharacterData::From(*c)) << "the file holds the progress";
  }
  std::filesystem::remove_all(dir);
}

// Everything else is bought; the money covers a helper bus, but the bus stands on a helper pad
// whose offer it saw without the money (its button stayed disabled). The driver must not wait
// at the dead button until the goal's time limit: it drives off the pad and back on, which
// renews the offer, and buys.
TEST(Autoplay, AStaleOfferIsRenewedByDrivingOffThePadAndBackOn) {
  auto dir =
      std::filesystem::temp_directory_path() / ("wendlow-autoplay-stuck-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    GameSession session({dir.string(), 1, true, false});
    ASSERT_TRUE(session.Start("city", false));
    engine::Runtime& rt = session.runtime();
    rt.Frame();
    Character* c = Character::Instance.get();
    ASSERT_NE(c, nullptr);
    c->busLevel = c->ticketPriceUpgrade = 10;
    c->city3 = c->city4 = c->city5 = 1;
    c->yellowCity = c->orangeCity = c->pinkCity = 0;
    HelperBusUI* pad = engine::Scene::FindObjectsOfType<HelperBusUI>().front();
    engine::GameObject* bus = engine::Scene::FindWithTag("Player");
    bus->GetComponent<engine::NavMeshAgent>()->Warp(pad->transform().position());
    for (int f = 0; f < 30; ++f) rt.Frame();
    ASSERT_FALSE(pad->seatUpgradeButton->interactable) << "the offer was seen with no money";
    c->myMoney = 1000;

    AutoplayDriver* driver = session.EnableAutoplay();
    ASSERT_NE(driver, nullptr);
    const double start = engine::Time::timeAsDouble;
    double bought = -1;
    for (int f = 0; f < 60 * 60 && bought < 0; ++f) {
      rt.Frame();
      if (c->helperBus1 + c->helperBus2 + c->helperBus3 >= 1) bought = engine::Time::timeAsDouble - start;
    }
    ASSERT_GE(bought, 0) << "a helper bus was bought within a minute";
    EXPECT_LT(bought, 20) << "seconds until the helper bus was bought";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
