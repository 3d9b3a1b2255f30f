/*
 * Plays the loading scene in simulated time and checks when the bar, not the load, lets the next
 * scene take over. AddBuild registers two scenes whose builders fill in loader and bar, so these
 * pointers are usable only after scene 0 has been loaded. The last test registers a lone scene
 * instead, which leaves the loader with nothing to load.
 */
#include "toolkit/scene/vantor_scene_loader.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/slider.h"

namespace Vantor {
namespace {

class SceneLoaderTest : public engine::testing::EngineTest {
 public:
  Vantor_SceneLoader* loader = nullptr;
  engine::Slider* bar = nullptr;
  double targetBuiltAt = -1;  // game time at which the next scene was built

  // Index 0: a loading scene with the loader and its bar; index 1: the scene it leads to.
  void AddBuild() {
    auto& scenes = runtime().scenes();
    scenes.AddToBuild("loading", [this](engine::Scene& s) {
      auto& barObject = s.CreateGameObject("ProgressBar");
      bar = &barObject.AddComponent<engine::Slider>();
      loader = &s.CreateGameObject("Loader").AddComponent<Vantor_SceneLoader>();
      loader->progressBar = bar;
    });
    scenes.AddToBuild("target", [this](engine::Scene& s) {
      targetBuiltAt = engine::Time::timeAsDouble;
      s.CreateGameObject("Arrived");
    });
  }
};

TEST_F(SceneLoaderTest, InstantLoadStillShowsFourSecondsOfBar) {
  AddBuild();
  runtime().scenes().LoadSceneNow(0);
  Frame();
  ASSERT_TRUE(loader->loadOperation);
  EXPECT_FALSE(loader->loadOperation->allowSceneActivation);

  AdvanceSeconds(2.0);
  EXPECT_EQ(runtime().scenes().active().name(), "loading");
  EXPECT_NEAR(bar->value(), 0.5f, 0.02f);  // 0.25 of the bar per second, from the second frame
  EXPECT_FLOAT_EQ(loader->targetValue, 1.0f);

  AdvanceSeconds(1.95);
  EXPECT_EQ(runtime().scenes().active().name(), "loading");
  EXPECT_LT(bar->value(), 1.0f);

  // The steps add up to 4.05 s, just past the 4 s an empty bar needs at 0.25 per second.
  AdvanceSeconds(0.1);
  EXPECT_EQ(runtime().scenes().active().name(), "target");
  EXPECT_NEAR(targetBuiltAt, 4.0 + 1.0 / 60, 1.5 / 60);
  EXPECT_NE(engine::Scene::Find("Arrived"), nullptr);
}

// Build index 0 is the only one, so the request for index 1 yields no operation and Update returns
// early. The message appears once in five seconds because only Start asks for the load.
TEST_F(SceneLoaderTest, LoaderInTheLastSceneOfTheBuildStaysPut) {
  runtime().scenes().AddToBuild("only", [this](engine::Scene& s) {
    loader = &s.CreateGameObject("Loader").AddComponent<Vantor_SceneLoader>();
  });
  runtime().scenes().LoadSceneNow(0);
  AdvanceSeconds(5);
  EXPECT_FALSE(loader->loadOperation);
  EXPECT_EQ(log().Count("Scene with build index 1 couldn't be loaded"), 1);
  EXPECT_EQ(runtime().scenes().active().name(), "only");
}

}  // namespace
}  // namespace Vantor
