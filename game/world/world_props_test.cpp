// Trains and billboards: the behaviours that do not need a physics contact to show their rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/animation/animator.h"
#include "engine/graphics/camera.h"
#include "engine/math/quaternion.h"
#include "engine/random/random.h"
#include "engine/testing/engine_test.h"
#include "game/world/face_to_cam.h"
#include "game/world/train.h"
#include "game/world/train_trigger.h"

namespace Vantor {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Holds a train whose animator has the "Train" clip and a track zone on an object without a
// collider. No physics contact can change the zone, so the tests set stopTrain by hand.
class TrainTest : public engine::testing::EngineTest {
 protected:
  TrainTest() {
    auto& trainObject = Create("Train");
    anim = &trainObject.AddComponent<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = "Train";
    // The pass lasts 10 s, far less than the shortest wait of 60 s, so one crossing is over before
    // the next wait runs out.
    clip.AddPositionKey(0, {-50, 0, 0}).AddPositionKey(10, {50, 0, 0});
    anim->AddTriggerClip(Train::kTrainTrigger, clip);
    train = &trainObject.AddComponent<Train>();
    zone = &Create("Track").AddComponent<TrainTrigger>();
    train->myTrigger = zone;
  }
  // The waits the train will draw, in order, after the run is seeded with seed.
  static std::vector<double> Waits(std::uint64_t seed, int n) {
    // Draws the numbers ahead of the train and then seeds again, so the train's own draws repeat
    // them. This holds only if the call comes before the first Frame(), nothing else draws in
    // between, and the bounds match the defaults of minDk and maxDk.
    engine::Random::InitState(seed);
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(engine::Random::Range(60.0f, 121.0f));
    engine::Random::InitState(seed);
    return out;
  }
  bool Crossing() const { return anim->IsPlaying("Train"); }

  engine::Animator* anim;
  Train* train;
  TrainTrigger* zone;
};

TEST_F(TrainTest, CrossesAfterEachRandomWait) {
  const auto waits = Waits(7, 2);
  Frame();  // the train's start draws the first wait
  // Stops 0.1 s before the first wait ends; the next step lands 0.05 s after it. The same pattern
  // follows for the second wait: 0.05 + waits[1] - 0.2 is 0.15 s early, and 0.25 s more is 0.1 s
  // late.
  AdvanceSeconds(waits[0] - 0.1);
  EXPECT_FALSE(Crossing());
  AdvanceSeconds(0.15);
  EXPECT_TRUE(Crossing());
  AdvanceSeconds(waits[1] - 0.2);
  EXPECT_FALSE(Crossing());  // the 10 s crossing is over and the next wait is not
  AdvanceSeconds(0.25);
  EXPECT_TRUE(Crossing());
  EXPECT_TRUE(log().Errors().empty());
}

TEST_F(TrainTest, AnOccupiedTrackSkipsThatCrossingOnlyAndTheNextWaitStartsAtOnce) {
  const auto waits = Waits(11, 3);
  Frame();
  zone->stopTrain = true;
  AdvanceSeconds(waits[0] + 0.05);
  EXPECT_FALSE(Crossing());
  // The track is freed only after the first wait has ended, so that crossing is lost, not
  // postponed: the train stays still until waits[1] has passed as well.
  zone->stopTrain = false;
  AdvanceSeconds(waits[1] - 0.2);
  EXPECT_FALSE(Crossing());
  AdvanceSeconds(0.25);
  EXPECT_TRUE(Crossing());
}

TEST_F(TrainTest, ManualMovementCrossesAtOnceAndATrainWithoutTrackZoneAlwaysCrosses) {
  train->myTrigger = nullptr;
  const auto waits = Waits(3, 1);
  Frame();
  train->ManuelTrainMovement();
  Frame();
  EXPECT_TRUE(Crossing());
  AdvanceSeconds(11);
  EXPECT_FALSE(Crossing());
  // Takes off the 11 s already spent, which shows that the manual crossing did not restart the
  // random wait.
  AdvanceSeconds(waits[0] - 11 + 0.05);
  EXPECT_TRUE(Crossing());
}

TEST_F(TrainTest, ATrainWithoutAnimatorSaysSo) {
  // The fixture's own train has an animator, so the single error expected below can only come from
  // this one.
  auto& bare = Create("BareTrain").AddComponent<Train>();
  (void)bare;
  Frame();
  // An ASSERT, because the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(log().Errors().size(), 1u);
  EXPECT_NE(log().Errors()[0].find("no Animator"), std::string::npos);
}

class FaceToCamTest : public engine::testing::EngineTest {};

TEST_F(FaceToCamTest, BillboardsTakeTheMainCamerasOrientationAfterEveryFrame) {
  auto& camObject = Create("Main Camera");
  camObject.SetTag("MainCamera");
  camObject.AddComponent<engine::Camera>();
  auto& billboard = Create("Billboard");
  billboard.transform().SetPosition({3, 1, 8});
  billboard.AddComponent<FaceToCam>();
  // A board under another board: the parent's turn carries the child along, yet the child must
  // still end at the camera's rotation and not at a sum of both.
  auto& child = Create("Sign", &billboard.transform());
  child.AddComponent<FaceToCam>();

  const Quaternion poses[] = {Quaternion::Euler(30, 45, 0), Quaternion::Euler(10, -120, 20),
                              Quaternion::Euler(0, 0, 0), Quaternion::Euler(-60, 200, -15)};
  for (const Quaternion& pose : poses) {
    camObject.transform().SetRotation(pose);
    Frame();
    for (engine::GameObject* o : {&billboard, &child}) {
      EXPECT_LT(Quaternion::Angle(o->transform().rotation(), pose), 0.05f) << o->name();
      EXPECT_LT((o->transform().forward() - camObject.transform().forward()).magnitude(), 1e-3f);
      EXPECT_LT((o->transform().up() - camObject.transform().up()).magnitude(), 1e-3f);
    }
  }
  EXPECT_EQ(billboard.transform().position(), (Vector3{3, 1, 8}));
}

// A board that turned once is not turned again while nothing it depends on changed; each
// change below must still turn it, to exactly the rotation a fresh turn gives.
TEST_F(FaceToCamTest, TurnsAgainWhenTheCameraTheBoardOrItsParentChanged) {
  auto& camObject = Create("Main Camera");
  camObject.SetTag("MainCamera");
  auto& cam = camObject.AddComponent<engine::Camera>();
  camObject.transform().SetRotation(Quaternion::Euler(35, 20, 0));
  auto& stand = Create("Stand");
  stand.transform().SetPosition({-4, 0, 6});
  auto& board = Create("Board", &stand.transform());
  board.transform().SetLocalPosition({0, 2, 0});
  board.AddComponent<FaceToCam>();
  // Makes the first turn, so every case below starts from a remembered one.
  Frame();

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up from case to case. "nothing" has to stay first: the fresh LookAt in the
  // loop writes to the board too, so only here has nothing touched it since the last frame.
  const Case cases[] = {
      {"nothing", [] {}},
      {"the camera turns", [&] { camObject.transform().SetRotation(Quaternion::Euler(50, -70, 5)); }},
      {"the board is turned by other code",
       [&] { board.transform().SetRotation(Quaternion::Euler(0, 90, 0)); }},
      {"the board moves",
       [&] {
         board.transform().SetLocalPosition({1, 3, -2});
       }},
      {"its parent turns", [&] { stand.transform().SetRotation(Quaternion::Euler(0, 45, 10)); }},
      {"its parent moves",
       [&] {
         stand.transform().SetPosition({7, 1, 1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Frame();
    // Copied before the fresh turn below overwrites the board's rotation.
    const Quaternion got = board.transform().rotation();
    engine::Transform& t = board.transform();
    t.LookAt(t.position() + cam.forward(), cam.up());  // the turn made fresh
    const Quaternion want = t.rotation();
    // Compared without a tolerance, since a skipped turn must give the very numbers a fresh one
    // would; a stale rotation that is merely close fails.
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
    EXPECT_EQ(got.w, want.w);
  }
}

// No camera is created, so LateUpdate returns before it touches the transform.
TEST_F(FaceToCamTest, WithoutACameraTheBillboardKeepsItsRotation) {
  auto& billboard = Create("Billboard");
  billboard.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  billboard.AddComponent<FaceToCam>();
  Frame();
  EXPECT_LT(Quaternion::Angle(billboard.transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
}

}  // namespace
}  // namespace Vantor
