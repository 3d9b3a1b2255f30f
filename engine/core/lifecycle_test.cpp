/*
 * Runs small scenes through whole frames and compares the callbacks the behaviours received, in
 * order, with a written-out list. Recorder components append to one shared list, calls, which a
 * test reads after stepping the clock. That list outlives each test and case, so it has to be
 * emptied before a new one begins, and often again after set-up so that only the frames of
 * interest remain. Later tests check destruction, lookups and clocks through the engine's own
 * queries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

// One list for all recorders, so the order between two objects shows as well as the order within
// one.
std::vector<std::string> calls;

// Records every callback it receives as "<name>.<callback>".
class Recorder : public Behaviour {
 public:
  std::string id;
  // A hook runs after its line is recorded, so the line stays even when the hook throws. Unset
  // hooks are skipped, since calling an empty std::function would throw.
  std::function<void(Recorder&)> onStart, onUpdate, onAwake;
  void Awake() override {
    calls.push_back(id + ".Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { calls.push_back(id + ".OnEnable"); }
  void Start() override {
    calls.push_back(id + ".Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
  void Update() override {
    calls.push_back(id + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

class LifecycleTest : public testing::EngineTest {
 public:
  LifecycleTest() { calls.clear(); }
  // On an active object AddComponent runs Awake and OnEnable before the id is set here, so tests
  // that want only named lines clear calls afterwards.
  Recorder& Add(GameObject& o, const std::string& id) {
    auto& r = o.AddComponent<Recorder>();
    r.id = id;
    return r;
  }
};

TEST_F(LifecycleTest, CallbacksRunInEngineOrder) {
  struct Case {
    std::string name;
    std::function<void(LifecycleTest&)> act;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {"added at run time: Awake and OnEnable at once, Start and updates in the next frame",
       [](LifecycleTest& t) {
         GameObject& o = t.Create("a");
         // Recorder's id is set after AddComponent, so Awake/OnEnable are recorded without id.
         o.AddComponent<Recorder>().id = "a";
         t.Frame(1);
       },
       {".Awake", ".OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
      {"first frame of 0.02 s runs one physics step before Update",
       [](LifecycleTest& t) {
         t.Add(t.Create("a"), "a");
         calls.clear();
         // A frame runs pending starts before its fixed steps, so Start precedes even the first
         // FixedUpdate.
         t.FrameWithDelta(0.02);
       },
       {"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
      {"disabled component: no Start until enabled",
       [](LifecycleTest& t) {
         auto& r = t.Add(t.Create("a"), "a");
         calls.clear();
         r.SetEnabled(false);
         t.Frame(1);
         r.SetEnabled(true);
         t.Frame(1);
       },
       // The second frame of 1/60 s reaches the first physics step at 0.02 s.
       {"a.OnDisable", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
      {"created inside Update: starts and updates next frame only",
       [](LifecycleTest& t) {
         auto& r = t.Add(t.Create("a"), "a");
         bool made = false;
         // b is made while Update is running, so it gets neither Start nor LateUpdate in frame 1.
         // Frame 2 brings the clock to 2/60 s (about 0.033), and b starts ahead of the physics
         // step due at 0.02 s.
         r.onUpdate = [&t, &made](Recorder&) {
           if (made) return;
           made = true;
           t.Add(t.Create("b"), "b");
         };
         calls.clear();
         t.Frame(2);
         // The hook refers to made, a local that ends with this lambda, while the recorder lives
         // on.
         r.onUpdate = nullptr;
       },
       {"a.Start", "a.Update", ".Awake", ".OnEnable", "a.LateUpdate", "b.Start", "a.FixedUpdate",
        "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
      {"destroyed inside Update: callbacks go on to the end of the frame, then OnDisable and OnDestroy",
       [](LifecycleTest& t) {
         auto& o = t.Create("a");
         auto& r = t.Add(o, "a");
         r.onUpdate = [](Recorder& self) { Destroy(&self.gameObject()); };
         calls.clear();
         // The second frame must add nothing, because the object went at the end of the first.
         t.Frame(2);
       },
       {"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
      {"deactivating the parent disables the children; reactivating enables them",
       [](LifecycleTest& t) {
         auto& p = t.Create("p");
         auto& c = t.Create("c", &p.transform());
         t.Add(c, "c");
         t.Frame(1);
         calls.clear();
         p.SetActive(false);
         // The clock reaches 2/60 s here, so a physics step is due, yet the inactive child must
         // get no FixedUpdate, Update or LateUpdate.
         t.Frame(1);
         p.SetActive(true);
       },
       {"c.OnDisable", "c.OnEnable"}},
      {"component on an inactive object: Awake waits for activation",
       [](LifecycleTest& t) {
         auto& o = t.Create("a");
         o.SetActive(false);
         o.AddComponent<Recorder>().id = "a";
         t.Frame(1);
         // Marks the point of activation: an Awake that came too early, in AddComponent or the
         // frame, would stand before it.
         calls.push_back("--");
         o.SetActive(true);
       },
       {"--", "a.Awake", "a.OnEnable"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Cleared after Restart, so that nothing recorded up to then, by the previous case or its
    // teardown, counts for this one.
    calls.clear();
    c.act(*this);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(LifecycleTest, PrefabFieldsAreSetBeforeAwake) {
  Prefab p{"bus", [](GameObject& root) {
             auto& r = root.AddComponent<Recorder>();
             // Unlike in Add, the id is set in time for Awake, because Instantiate holds the
             // callbacks back until this builder has returned.
             r.id = "bus";
             root.SetTag("Player");
             auto& child = root.scene().CreateGameObject("wheel", &root.transform());
             child.AddComponent<Recorder>().id = "wheel";
           }};
  GameObject& copy = Instantiate(p, {1, 2, 3}, Quaternion::identity());
  EXPECT_EQ(calls, (std::vector<std::string>{"bus.Awake", "bus.OnEnable", "wheel.Awake", "wheel.OnEnable"}));
  EXPECT_EQ(copy.name(), "bus(Clone)");
  EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(Scene::FindWithTag("Player"), &copy);
}

TEST_F(LifecycleTest, ExceptionInOneCallbackIsLoggedAndTheFrameGoesOn) {
  auto& bad = Add(Create("Broken"), "bad");
  Add(Create("good"), "good");
  // The thrower is added first, so good.Update shows that the loop went on past the exception, and
  // bad.LateUpdate that the thrower itself still gets its later callbacks.
  bad.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  Frame(1);
  EXPECT_TRUE(log().Contains("Exception in Update of 'Broken': boom"));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "good.Update"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "bad.LateUpdate"), calls.end());
}

TEST_F(LifecycleTest, RefReadsNullAfterDestructionAndDoubleDestroyIsHarmless) {
  auto& o = Create("a");
  Ref<GameObject> ref(o);
  Ref<Recorder> comp(Add(o, "a"));
  Destroy(&o);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  // A second request in the same frame must not queue a second OnDestroy; the count at the end
  // checks this.
  Destroy(&o);
  Frame(1);
  // From here o refers to a destroyed object, so only the Refs may be asked.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
  Destroy(ref.get());  // null: nothing happens
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForItsTime) {
  auto& o = Create("a");
  Ref<GameObject> ref(o);
  Destroy(&o, 0.5f);
  AdvanceSeconds(0.45);
  EXPECT_TRUE(ref);
  // 0.45 s falls short of the 0.5 s delay; 0.45 + 0.1 = 0.55 s is past it.
  AdvanceSeconds(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
  auto& o = Create("a");
  Ref<Recorder> r(Add(o, "a"));
  Destroy(r.get());
  Frame(1);
  EXPECT_FALSE(r);
  // Only the component went, so o is still valid to use after the frame.
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(calls.back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, TagLookupsFollowActivationAndTagChanges) {
  auto& a = Create("a");
  auto& b = Create("b");
  a.SetTag("Station");
  b.SetTag("Station");
  EXPECT_EQ(Scene::FindGameObjectsWithTag("Station").size(), 2u);
  a.SetActive(false);
  EXPECT_EQ(Scene::FindWithTag("Station"), &b);
  b.SetTag("Other");
  // a still carries the tag but is inactive, and b now has another one.
  EXPECT_EQ(Scene::FindWithTag("Station"), nullptr);
  a.SetActive(true);
  // Activation alone brings a back, without a second SetTag.
  EXPECT_EQ(Scene::FindWithTag("Station"), &a);
  Destroy(&a);
  Frame(1);
  EXPECT_TRUE(Scene::FindGameObjectsWithTag("Station").empty());
}

TEST_F(LifecycleTest, FindByNameAndPathSeesActiveObjectsOnly) {
  auto& root = Create("City");
  auto& child = Create("Garage", &root.transform());
  EXPECT_EQ(Scene::Find("City/Garage"), &child);
  // A plain name matches at any depth, not just among root objects.
  EXPECT_EQ(Scene::Find("Garage"), &child);
  child.SetActive(false);
  EXPECT_EQ(Scene::Find("Garage"), nullptr);
}

TEST_F(LifecycleTest, FindByNameAnswersTheFirstMadeAndFollowsRenamesAndDestruction) {
  // Find is served from a name index; its answer is the first object made, the active scene
  // before the persistent one.
  auto& kept = Create("Depot");
  Scene::DontDestroyOnLoad(kept);
  auto& first = Create("Depot");
  auto& second = Create("Depot");
  EXPECT_EQ(Scene::Find("Depot"), &first);
  first.SetActive(false);
  EXPECT_EQ(Scene::Find("Depot"), &second);
  second.SetName("Workshop");
  EXPECT_EQ(Scene::Find("Depot"), &kept);
  EXPECT_EQ(Scene::Find("Workshop"), &second);
  // Active again, first would be the answer once more, so the fallback to kept below shows that
  // destruction took it out of the index.
  first.SetActive(true);
  Destroy(&first);
  Frame(1);
  EXPECT_EQ(Scene::Find("Depot"), &kept);
  EXPECT_EQ(Scene::Find("Nowhere"), nullptr);
  // Workshop exists, but a path must match to its last part.
  EXPECT_EQ(Scene::Find("Workshop/Nothing"), nullptr);
}

TEST_F(LifecycleTest, PhysicsStepsPerFrameFollowTheFrameRate) {
  struct Case {
    int fps;
    long expectedPerSecond;
  };
  for (Case c : {Case{30, 50}, Case{60, 50}, Case{144, 50}}) {
    SCOPED_TRACE(c.fps);
    Restart();
    for (int i = 0; i < c.fps; ++i) FrameWithDelta(1.0 / c.fps);
    // Steps fall at multiples of 0.02 s, so one second holds 50 of them however it is cut into
    // frames.
    EXPECT_EQ(runtime().physicsSteps(), c.expectedPerSecond);
  }
  // At 30 frames per second, five steps fall in every three frames (0.1 s).
  Restart();
  std::vector<long> perFrame;
  for (int i = 0; i < 6; ++i) {
    long before = runtime().physicsSteps();
    FrameWithDelta(1.0 / 30);
    perFrame.push_back(runtime().physicsSteps() - before);
  }
  // Frame 1 ends at 0.033 s and covers the step at 0.02; frame 2, at 0.067, those at 0.04 and
  // 0.06; frame 3, at 0.1, those at 0.08 and 0.1. Then the pattern repeats.
  EXPECT_EQ(perFrame, (std::vector<long>{1, 2, 2, 1, 2, 2}));
}

TEST_F(LifecycleTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
  Frame(1);
  // Needs no undoing here, as the Runtime constructor sets timeScale back to 1.
  Time::timeScale = 0;
  Frame(60);
  // Only the first frame counts for game time, while all 61 count for real time.
  EXPECT_NEAR(Time::time, 1.0 / 60, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup, 61.0 / 60, 1e-5);
}

}  // namespace
}  // namespace engine
