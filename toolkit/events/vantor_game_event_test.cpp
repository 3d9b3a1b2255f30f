#include "toolkit/events/vantor_game_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/testing/engine_test.h"
#include "toolkit/events/vantor_event_listener.h"

namespace Vantor {
namespace {

class GameEventTest : public engine::testing::EngineTest {
 public:
  std::shared_ptr<Vantor_GameEvent> event = std::make_shared<Vantor_GameEvent>("moneyUIUpdate");
  std::vector<std::string> ran;

  // A listener on its own object that records its name when it answers.
  Vantor_EventListener& Listener(const std::string& name) {
    // As a scene builds it: fields set before the object becomes active.
    auto& obj = Create(name);
    obj.SetActive(false);
    auto& l = obj.AddComponent<Vantor_EventListener>();
    l.myEvent = event;
    l.Response.push_back([this, name] { ran.push_back(name); });
    obj.SetActive(true);
    return l;
  }
};

TEST_F(GameEventTest, RaiseRunsEnabledListenersInRegistrationOrder) {
  event->Raise();  // nobody listens: nothing happens
  EXPECT_TRUE(ran.empty());

  auto& a = Listener("a");
  Listener("b");
  event->Register(a);  // already registered: stays one entry, first in the order
  EXPECT_EQ(event->eventListener().size(), 2u);
  event->Raise();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameEventTest, DisablingStopsTheResponseAndReEnablingMovesItToTheEnd) {
  auto& a = Listener("a");
  Listener("b");
  a.SetEnabled(false);
  event->Raise();
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));

  ran.clear();
  a.SetEnabled(true);
  event->Raise();
  EXPECT_EQ(ran, (std::vector<std::string>{"b", "a"}));

  ran.clear();
  a.gameObject().SetActive(false);  // deactivating the object counts as disabling
  event->Raise();
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
}

TEST_F(GameEventTest, ListenerRemovingItselfDuringARaiseMakesTheNextOneSkipped) {
  auto& a = Listener("a");
  Listener("b");
  Listener("c");
  a.Response.push_back([&a] { a.SetEnabled(false); });
  event->Raise();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));  // b moved into a's slot and was passed over

  ran.clear();
  event->Raise();  // the next raise reaches everyone still registered
  EXPECT_EQ(ran, (std::vector<std::string>{"b", "c"}));
}

TEST_F(GameEventTest, ListenerRegisteredDuringARaiseIsReachedInTheSameRaise) {
  auto& a = Listener("a");
  auto& late = Listener("late");
  late.SetEnabled(false);
  a.Response.push_back([&late] { late.SetEnabled(true); });
  event->Raise();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "late"}));
}

TEST_F(GameEventTest, DestroyedListenerNoLongerAnswers) {
  auto& a = Listener("a");
  Listener("b");
  engine::Destroy(&a.gameObject());
  Frame();
  event->Raise();
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
  EXPECT_EQ(event->eventListener().size(), 1u);
}

}  // namespace
}  // namespace Vantor
