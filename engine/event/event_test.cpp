/*
 * Checks Event's promises: raises run on a snapshot in subscription order, member subscriptions
 * are removed newest first, and concurrent changes lose nothing. Handlers append numbers to a
 * vector, so one comparison covers both which handlers ran and in what order.
 */
#include "engine/event/event.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace engine {
namespace {

struct Listener {
  std::vector<int>* out;
  int id;
  // Encodes listener and value together: listener 2 receiving 5 records 205.
  void On(int v) { out->push_back(id * 100 + v); }
};

TEST(Event, RaisesInSubscriptionOrderOnASnapshot) {
  Event<int> e;
  std::vector<int> got;
  // Declared before the handler so that the handler can capture it and remove itself.
  Event<int>::Subscription second;
  e.Subscribe([&](int v) { got.push_back(v); });
  second = e.Subscribe([&](int v) {
    got.push_back(v + 1);
    e.Unsubscribe(second);                               // removed during the raise: still called in this one
    e.Subscribe([&](int x) { got.push_back(x + 50); });  // added during the raise: next one only
  });
  e.Raise(1);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  got.clear();
  e.Raise(1);
  // The first handler gives 1, the removed one nothing, and the one added during the first raise 1
  // + 50.
  EXPECT_EQ(got, (std::vector<int>{1, 51}));
}

TEST(Event, MemberSubscriptionsAreRemovedByObjectAndMethod) {
  Event<int> e;
  std::vector<int> got;
  Listener a{&got, 1}, b{&got, 2};
  e.Subscribe(&a, &Listener::On);
  e.Subscribe(&b, &Listener::On);
  e.Subscribe(&a, &Listener::On);
  EXPECT_TRUE(e.Unsubscribe(&a, &Listener::On));  // the latest of a's two
  e.Raise(5);
  // Listener a's earlier subscription survives, so a still comes before b.
  EXPECT_EQ(got, (std::vector<int>{105, 205}));
  EXPECT_TRUE(e.Unsubscribe(&a, &Listener::On));
  EXPECT_FALSE(e.Unsubscribe(&a, &Listener::On));
  EXPECT_EQ(e.count(), 1u);
}

// ctest-label: tsan
TEST(Event, ConcurrentSubscriptionsAreNeverLost) {
  Event<> e;
  constexpr int kThreads = 8, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        auto s = e.Subscribe([] {});
        // Odd rounds remove their own handler, leaving 100 of each thread's 200, or 800 in total.
        if (i % 2) e.Unsubscribe(s);
        e.Raise();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(e.count(), static_cast<std::size_t>(kThreads * kEach / 2));
}

}  // namespace
}  // namespace engine
