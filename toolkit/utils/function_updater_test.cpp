/*
 * Exercises functions that are run once per frame until they report that they are done, and two
 * helpers built on frame-by-frame motion: the rising world text and the debug projectile. Creating
 * an updater puts it in a shared static list and gives it a game object; finishing, stopping or a
 * scene change takes it out again. The handles held by the tests outlive that, which is how they
 * can still ask whether an updater is alive. Simulated frames drive everything, so the counts are
 * exact.
 */
#include "toolkit/utils/vantor_function_updater.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/graphics/debug_lines.h"
#include "engine/graphics/text_mesh.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "toolkit/utils/vantor_debug.h"
#include "toolkit/utils/vantor_utils.h"

namespace Vantor::Utils {
namespace {

using engine::Vector3;

class FunctionUpdaterTest : public engine::testing::EngineTest {};

TEST_F(FunctionUpdaterTest, AnUpdaterRunsEveryFrameUntilItsFunctionSaysItIsDone) {
  int calls = 0;
  // The function returns true on its third call. Five frames are run, so the count staying at 3
  // proves that it is not called again after finishing.
  auto updater = Vantor_FunctionUpdater::Create([&] { return ++calls == 3; }, "Three");
  ASSERT_NE(updater->gameObject(), nullptr);
  EXPECT_EQ(updater->gameObject()->name(), "Vantor_FunctionUpdater Object Three");
  Frame(5);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(updater->isAlive());
  EXPECT_EQ(updater->gameObject(), nullptr) << "its object is destroyed";
  EXPECT_TRUE(Vantor_FunctionUpdater::updaterList().empty());
  // A function that returns nothing never finishes.
  int plain = 0;
  auto forever = Vantor_FunctionUpdater::Create([&] { ++plain; });
  Frame(10);
  EXPECT_EQ(plain, 10);
  EXPECT_TRUE(forever->isAlive());
}

TEST_F(FunctionUpdaterTest, APausedUpdaterDoesNotRunAndStaysUntilResumed) {
  int calls = 0;
  // This function would finish on its very first run, so the updater's survival over three frames
  // shows that it was not called while paused.
  auto updater = Vantor_FunctionUpdater::Create([&] { return ++calls > 0; }, "", /*active=*/false);
  Frame(3);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(updater->isAlive());
  updater->Resume();
  Frame(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(updater->isAlive());
}

TEST_F(FunctionUpdaterTest, StoppingByNameTakesTheOldestOrAllOfThatName) {
  auto make = [](const std::string& name) {
    return Vantor_FunctionUpdater::Create([] { return false; }, name);
  };
  // The declarators are evaluated from left to right, which makes x1 the oldest "X"; the next
  // check depends on that order.
  auto x1 = make("X"), y = make("Y"), x2 = make("X"), x3 = make("X");
  Vantor_FunctionUpdater::StopUpdaterWithName("X");
  EXPECT_FALSE(x1->isAlive());
  EXPECT_TRUE(x2->isAlive());
  Vantor_FunctionUpdater::StopAllUpdatersWithName("X");
  EXPECT_FALSE(x2->isAlive());
  EXPECT_FALSE(x3->isAlive());
  EXPECT_TRUE(y->isAlive());
  // The full form with stopAllWithSameName replaces the live ones of its name.
  auto y2 = Vantor_FunctionUpdater::Create([] { return false; }, "Y", true, true);
  // The last two arguments are active and stopAllWithSameName. No frame has run since the stops,
  // so the list holding only y2 shows that stopped updaters leave it at once.
  EXPECT_FALSE(y->isAlive());
  ASSERT_EQ(Vantor_FunctionUpdater::updaterList().size(), 1u);
  EXPECT_EQ(Vantor_FunctionUpdater::updaterList()[0], y2);
  Vantor_FunctionUpdater::DestroyUpdater(nullptr);  // harmless
}

TEST_F(FunctionUpdaterTest, TheListStartsAfreshAfterASceneChange) {
  runtime().scenes().AddToBuild("a", [](engine::Scene&) {});
  runtime().scenes().AddToBuild("b", [](engine::Scene&) {});
  runtime().scenes().LoadSceneNow("a");
  int old = 0;
  auto before = Vantor_FunctionUpdater::Create([&] { ++old; });
  Vantor_FunctionUpdater::Create([] {}, "Other");
  Frame(1);
  ASSERT_NE(engine::Scene::Find("Vantor_FunctionUpdater_Global"), nullptr);
  // The updaters and their global object belong to scene "a". The handle kept in before does not
  // keep its function running, so old stays at the one call made before the change.
  runtime().scenes().LoadSceneNow("b");
  Frame(1);
  EXPECT_EQ(engine::Scene::Find("Vantor_FunctionUpdater_Global"), nullptr);
  auto after = Vantor_FunctionUpdater::Create([] {});
  ASSERT_EQ(Vantor_FunctionUpdater::updaterList().size(), 1u);
  // The list must hold only the new updater; entries left from the old scene would make its size
  // more than one.
  EXPECT_EQ(Vantor_FunctionUpdater::updaterList()[0], after);
  Frame(3);
  EXPECT_EQ(old, 1) << "the old scene's updaters went with it";
}

TEST_F(FunctionUpdaterTest, TheShortPopupEndsTenUnitsAboveWhereItStartedAndIsGone) {
  Vantor_Utils::CreateWorldTextPopup("Hit", {1, 2, 3}, engine::Quaternion::identity(), 30,
                                     engine::Color::red(), 1);
  auto* text = engine::Scene::FindObjectOfType<engine::TextMesh>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->anchor, engine::TextAnchor::LowerLeft);
  // The reference turns empty once its object is destroyed, and so serves as the loop's end
  // condition.
  engine::Ref<engine::GameObject> object(&text->gameObject());
  Vector3 last;
  for (int i = 0; i < 120 && object; ++i) {
    // The position is read before the frame runs, because nothing is left to read after the frame
    // that destroys the object. The last value is therefore the highest point seen alive: 2 + 10 =
    // 12.
    last = object->transform().position();
    Frame(1);
  }
  EXPECT_FALSE(object) << "destroyed at the end";
  EXPECT_NEAR(last.x, 1, 1e-4f);
  EXPECT_NEAR(last.y, 12, 1e-3f);
  EXPECT_NEAR(last.z, 3, 1e-4f);
  // Without a duration it ends at once instead of flying off to infinity.
  Vantor_Utils::CreateWorldTextPopup(nullptr, "Now", {0, 0, 0}, {}, 30, engine::Color::white(), {0, 5, 0}, 0);
  // The first popup is already gone, so the search can only find the text just created.
  engine::Ref<engine::GameObject> instant(&engine::Scene::FindObjectOfType<engine::TextMesh>()->gameObject());
  Frame(1);
  EXPECT_FALSE(instant);
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(FunctionUpdaterTest, ADebugProjectileFliesToItsTargetAndEndsOnceItHasPassedIt) {
  // A speed of 30 units per second is half a unit per frame at 60 frames per second.
  auto projectile = Vantor_Debug::DebugProjectile({0, 0, 0}, {10, 0, 0}, 30, 1);
  ASSERT_NE(projectile, nullptr);
  Frame(1);
  auto lines = engine::DebugLines::Visible();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].to, (Vector3{1, 0, 0}));
  // Counting starts at 1 because one frame has already been run to look at the line. The limit of
  // 100 keeps a projectile that never ends from hanging the test.
  int frames = 1;
  while (projectile->isAlive() && frames < 100) {
    Frame(1);
    ++frames;
  }
  // 10 units at half a unit per frame: on the target in the 20th frame, past it in the 21st.
  EXPECT_EQ(frames, 21);
  // From equal to to: nothing to fly, it ends at once.
  EXPECT_EQ(Vantor_Debug::DebugProjectile({2, 2, 2}, {2, 2, 2}, 30, 1), nullptr);
  EXPECT_TRUE(Vantor_FunctionUpdater::updaterList().empty());
}

}  // namespace
}  // namespace Vantor::Utils
