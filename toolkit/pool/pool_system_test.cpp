/*
 * Checks the tagged pools by building a pool system in a test scene, asking it for copies and
 * looking at the ring, the poses, the callbacks and the log. The pool list is filled while the
 * system's prefab is built, because the pools are made from it at the first frame. A counting
 * component notes what it sees during the callback, which shows whether the copy was activated and
 * placed before it. The last test drives the sample spawner with a held key and physics steps, and
 * predicts the first copy's velocity from a fixed seed.
 */
#include "toolkit/pool/vantor_pool_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/testing/engine_test.h"
#include "toolkit/pool/vantor_ipooled_obj.h"
#include "toolkit/pool/vantor_pool_samples.h"

namespace Vantor {
namespace {

using engine::Vector3;

// Counts its hand-outs; a second implementer on the same object must never be called.
class Counter : public engine::Behaviour, public Vantor_IPooledObj {
 public:
  int spawns = 0;
  bool activeAtSpawn = false;
  Vector3 positionAtSpawn;
  // Records the state during the call itself. Once SpawnFromPool has returned, the copy is active
  // and placed either way, and the order could no longer be seen.
  void OnObjectSpawn() override {
    ++spawns;
    activeAtSpawn = gameObject().activeInHierarchy();
    positionAtSpawn = transform().position();
  }
};

// With counted, the root gets two Counters, so there is a second implementer that must stay
// untouched. Without it, nothing on the root implements the interface.
std::shared_ptr<Vantor_PoolObjectData> Data(const std::string& tag, int size, bool counted = true) {
  auto d = std::make_shared<Vantor_PoolObjectData>();
  d->tag = tag;
  d->size = size;
  d->prefab = engine::Prefab{tag, [counted](engine::GameObject& root) {
                               if (!counted) return;
                               root.AddComponent<Counter>();
                               root.AddComponent<Counter>();
                             }};
  return d;
}

class PoolSystemTest : public engine::testing::EngineTest {
 protected:
  Vantor_PoolSystem& Make(std::vector<std::shared_ptr<Vantor_PoolObjectData>> data) {
    // The builder refers to the data parameter, so this prefab may only be used while Make is
    // running.
    engine::Prefab prefab{"Pools", [&](engine::GameObject& root) {
                            auto& pool = root.AddComponent<Vantor_PoolSystem>();
                            for (auto& d : data) pool.pools.push_back({d});
                          }};
    auto& pool = *engine::Instantiate(prefab).GetComponent<Vantor_PoolSystem>();
    Frame(1);  // the pools are built at the first update
    return pool;
  }
};

TEST_F(PoolSystemTest, StartMakesInactiveCopiesUnderAHolderNamedAfterTheTag) {
  Vantor_PoolSystem& pool = Make({Data("Pota", 3), Data("Coin", 2)});
  EXPECT_EQ(Vantor_PoolSystem::Instance(), &pool);
  std::vector<std::string> holders;
  for (engine::Transform* child : pool.transform().children()) {
    holders.push_back(child->gameObject().name());
    for (engine::Transform* copy : child->children()) EXPECT_FALSE(copy->gameObject().activeSelf());
  }
  // The holders follow the order of the pools list. poolDictionary could not show this, since a
  // map sorts by tag and puts Coin before Pota.
  EXPECT_EQ(holders, (std::vector<std::string>{"PotaTemp", "CoinTemp"}));
  EXPECT_EQ(pool.poolDictionary.at("Pota").size(), 3u);
  EXPECT_EQ(pool.poolDictionary.at("Coin").size(), 2u);
}

TEST_F(PoolSystemTest, HandOutsGoRoundTheRingOldestFirstEvenWhileStillInUse) {
  Vantor_PoolSystem& pool = Make({Data("Pota", 3)});
  std::vector<engine::GameObject*> copies;
  // Taken before the first request, while the children still stand in the order in which Start
  // queued them.
  for (engine::Transform* t : pool.transform().children()[0]->children()) copies.push_back(&t->gameObject());
  const engine::Quaternion turn = engine::Quaternion::Euler(0, 90, 0);
  struct Case {
    std::size_t copy;
    Vector3 at;
    // Calls on this copy so far, not per request, so the fourth request expects 2 on the first
    // copy.
    int spawns;
  };
  // Four requests on a pool of three: copies 1, 2, 3, then copy 1 again, placed anew.
  const Case cases[] = {{0, {1, 0, 0}, 1}, {1, {2, 0, 0}, 1}, {2, {3, 0, 0}, 1}, {0, {4, 5, 6}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    engine::GameObject* got = pool.SpawnFromPool("Pota", c.at, turn);
    ASSERT_EQ(got, copies[c.copy]);
    EXPECT_TRUE(got->activeSelf());
    EXPECT_EQ(got->transform().position(), c.at);
    // Compared by the angle between the two rotations, which allows for rounding in the stored
    // quaternion.
    EXPECT_LT(engine::Quaternion::Angle(got->transform().rotation(), turn), 1e-3f);
    // Entry 0 is expected to be the Counter that the pool meets first when it walks the copy's
    // components.
    auto counters = got->GetComponents<Counter>();
    EXPECT_EQ(counters[0]->spawns, c.spawns) << "OnObjectSpawn on each hand-out";
    EXPECT_EQ(counters[1]->spawns, 0) << "only the first implementer is called";
    EXPECT_TRUE(counters[0]->activeAtSpawn);
    EXPECT_EQ(counters[0]->positionAtSpawn, c.at) << "placed before it resets itself";
  }
}

TEST_F(PoolSystemTest, RequestsThePoolCannotServeReturnNullAndChangeNothing) {
  // The two Pota entries differ in size, so a ring of 2 shows that the first entry was kept and
  // not replaced or extended.
  Vantor_PoolSystem& pool = Make({Data("Pota", 2), Data("Pota", 5), Data("Empty", 0)});
  EXPECT_EQ(pool.SpawnFromPool("Nope", {}, engine::Quaternion::identity()), nullptr);
  // Pota and Empty are the two entries. The failed request for Nope must not have added a third.
  EXPECT_EQ(pool.poolDictionary.size(), 2u);
  EXPECT_EQ(pool.poolDictionary.at("Pota").size(), 2u) << "the second pool with the same tag is left out";
  EXPECT_EQ(log().Count("a second pool with the tag 'Pota'"), 1);
  // A pool of size 0 still has an entry with an empty queue. Its request is therefore logged,
  // while an unknown tag just returns null.
  EXPECT_EQ(pool.SpawnFromPool("Empty", {}, engine::Quaternion::identity()), nullptr);
  EXPECT_EQ(log().Count("'Empty' has no copies"), 1);
  // A copy destroyed from outside drops out of the ring.
  engine::GameObject* first = pool.SpawnFromPool("Pota", {}, engine::Quaternion::identity());
  engine::GameObject* second = pool.SpawnFromPool("Pota", {}, engine::Quaternion::identity());
  // After two hand-outs this copy is at the front again. The next request has to drop it, and then
  // the ring holds only the second copy, which both requests below receive.
  engine::Destroy(first);
  Frame(1);
  EXPECT_EQ(pool.SpawnFromPool("Pota", {}, engine::Quaternion::identity()), second);
  EXPECT_EQ(pool.SpawnFromPool("Pota", {}, engine::Quaternion::identity()), second);
}

TEST_F(PoolSystemTest, ACopyWithoutAPooledComponentIsOnlyActivatedAndPlaced) {
  Vantor_PoolSystem& pool = Make({Data("Plain", 1, /*counted=*/false)});
  // The walk over the components ends without a call here, and the copy must still be returned.
  engine::GameObject* got = pool.SpawnFromPool("Plain", {0, 2, 0}, engine::Quaternion::identity());
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->activeSelf());
  EXPECT_EQ(got->transform().position(), (Vector3{0, 2, 0}));
}

TEST_F(PoolSystemTest, TheSamplesSpawnWhileSpaceIsHeldAndThrowTheCopyUpWithinItsBounds) {
  auto data = std::make_shared<Vantor_PoolObjectData>();
  data->tag = "Pota";
  data->size = 4;
  data->prefab = engine::Prefab{"Ball", [](engine::GameObject& root) {
                                  // No collider: copies handed out at the same spot never push apart.
                                  auto& body = root.AddComponent<engine::Rigidbody>();
                                  body.SetUseGravity(false);
                                  auto& pooled = root.AddComponent<PooledTest>();
                                  pooled.upForce = 4;
                                  pooled.sideForce = 1;
                                }};
  Vantor_PoolSystem& pool = Make({data});
  auto& spawner = Create("Spawner");
  spawner.transform().SetPosition({0, 30, 0});
  spawner.AddComponent<PoolerTest>();
  // Lets the spawner's Start pick up the pool system. The pool has to exist by then, or the
  // spawner would hold null and ignore the key.
  Frame(1);
  engine::Random::InitState(11);
  // Same order and ranges as in PooledTest: sideForce 1 gives x and z from -1 to 1, and upForce 4
  // gives y from 0.5 x 4 = 2 to 4. The declarators are evaluated from left to right, so x is the
  // first draw.
  const float x = engine::Random::Range(-1.0f, 1.0f), y = engine::Random::Range(2.0f, 4.0f),
              z = engine::Random::Range(-1.0f, 1.0f);
  engine::Random::InitState(11);
  // Read before any request, because the front copy is the next one out and moves to the back when
  // it is handed out.
  engine::GameObject* first = pool.poolDictionary.at("Pota").front().get();
  HoldKey(engine::KeyCode::Space);
  StepPhysics(2);  // keys are read from the frame after they change
  ReleaseKey(engine::KeyCode::Space);
  StepPhysics(1);
  ASSERT_TRUE(first->activeSelf());
  // The copy may already have risen for some steps since it was handed out, hence the wide
  // tolerance.
  EXPECT_NEAR(first->transform().position().y, 30, 0.3f) << "handed out at the spawner";
  // Without gravity the drawn velocity is kept. With one request per step, four copies outlast the
  // three steps, so this copy is not handed out again with a new velocity.
  Vector3 v = first->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, x, 1e-4f);
  EXPECT_NEAR(v.y, y, 1e-4f);
  EXPECT_NEAR(v.z, z, 1e-4f);
  // The pool does not deactivate a copy after a hand-out, so this number only grows until every
  // copy has been used.
  auto activeCount = [&] {
    int active = 0;
    for (auto& copy : pool.poolDictionary.at("Pota")) active += copy->activeSelf();
    return active;
  };
  const int spawned = activeCount();
  // Only a lower limit, since the number of steps that see the key held depends on when the input
  // is read.
  EXPECT_GE(spawned, 1);
  StepPhysics(3);
  EXPECT_EQ(activeCount(), spawned) << "nothing is asked for once the key is up";
}

}  // namespace
}  // namespace Vantor
