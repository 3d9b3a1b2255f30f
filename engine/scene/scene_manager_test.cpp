/*
 * Checks that queued scene loads take effect only when a frame is run, stepping the runtime with
 * Frame and looking objects up by name. One test covers a plain load and what survives it, the
 * other an asynchronous load held back by allowSceneActivation.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

using SceneManagerTest = testing::EngineTest;

// Counts in a static, since the component itself is gone by the time the test looks.
class Marker : public Behaviour {
 public:
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

TEST_F(SceneManagerTest, LoadingReplacesTheSceneAtTheEndOfTheFrameButKeepsPersistentObjects) {
  auto& sm = runtime().scenes();
  int menu = sm.AddToBuild("menu", [](Scene& s) { s.CreateGameObject("Menu").AddComponent<Marker>(); });
  int city = sm.AddToBuild("city", [](Scene& s) { s.CreateGameObject("City"); });
  EXPECT_EQ(menu, 0);
  EXPECT_EQ(city, 1);
  sm.LoadSceneNow(menu);
  auto& keep = sm.active().CreateGameObject("Keeper");
  Scene::DontDestroyOnLoad(keep);
  // The static outlives a single scene or test, so counting restarts just before the load under
  // test.
  Marker::destroyed = 0;
  sm.LoadScene("city");
  EXPECT_NE(Scene::Find("Menu"), nullptr);
  Frame(1);
  EXPECT_EQ(Scene::Find("Menu"), nullptr);
  EXPECT_NE(Scene::Find("City"), nullptr);
  EXPECT_NE(Scene::Find("Keeper"), nullptr);
  EXPECT_EQ(Marker::destroyed, 1);
  EXPECT_EQ(sm.active().buildIndex(), 1);
  // Only indices 0 and 1 exist, so this is logged and not queued.
  sm.LoadScene(7);
  EXPECT_TRUE(log().Contains("build index 7"));
}

TEST_F(SceneManagerTest, AsyncLoadReportsProgressAndWaitsForActivation) {
  auto& sm = runtime().scenes();
  sm.AddToBuild("loading", [](Scene&) {});
  sm.AddToBuild("game", [](Scene& s) { s.CreateGameObject("Game"); });
  auto op = sm.LoadSceneAsync(1);
  op->allowSceneActivation = false;
  EXPECT_EQ(op->progress(), 0);
  Frame(3);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  Frame(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1);
  EXPECT_NE(Scene::Find("Game"), nullptr);
}

}  // namespace
}  // namespace engine
