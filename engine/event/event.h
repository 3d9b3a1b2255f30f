#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/event/shared_snapshot.h"

namespace engine {

// A multicast callback. Handlers run in subscription order on a snapshot of the list, so
// subscribing or removing during a raise affects the next raise only. Subscribing and removing
// swap an immutable list by compare-and-swap and are safe from any thread.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  struct Subscription {
    std::uint64_t id = 0;
  };

  Event() = default;
  Event(const Event& o) : list_(o.list_.load()) {}
  Event& operator=(const Event& o) {
    list_.store(o.list_.load());
    return *this;
  }

  // Adds a handler; the returned subscription removes it.
  Subscription Subscribe(Handler handler) { return Add(Entry{NextId(), std::move(handler), nullptr, {}}); }
  // Adds obj->method; Unsubscribe(obj, method) removes the most recent such subscription.
  template <class C>
  Subscription Subscribe(C* obj, void (C::*method)(Args...)) {
    Entry e{NextId(), [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); }, obj,
            Key(method)};
    return Add(std::move(e));
  }
  void Unsubscribe(Subscription s) {
    Remove([&](const Entry& e) { return e.id == s.id; });
  }
  template <class C>
  bool Unsubscribe(C* obj, void (C::*method)(Args...)) {
    auto key = Key(method);
    return Remove([&](const Entry& e) { return e.target == obj && e.method == key; });
  }
  // Removes every subscription bound to obj.
  void UnsubscribeAll(const void* obj) {
    while (Remove([&](const Entry& e) { return e.target == obj; })) {
    }
  }
  void Clear() { list_.store(nullptr); }

  // Calls every handler subscribed at the moment of the call, in order.
  void Raise(Args... args) const {
    auto snapshot = list_.load();
    if (!snapshot) return;
    for (const Entry& e : *snapshot) e.fn(args...);
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  std::size_t count() const {
    auto s = list_.load();
    return s ? s->size() : 0;
  }
  bool empty() const { return count() == 0; }

 private:
  using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Entry {
    std::uint64_t id;
    Handler fn;
    const void* target;
    MethodKey method;
  };
  using List = std::vector<Entry>;

  template <class M>
  static MethodKey Key(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey));
    MethodKey k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  Subscription Add(Entry e) {
    auto current = list_.load();
    std::shared_ptr<const List> next;
    do {
      auto copy = std::make_shared<List>(current ? *current : List{});
      copy->push_back(e);
      next = std::move(copy);
    } while (!list_.compare_exchange(current, next));
    return Subscription{e.id};
  }
  // Removes the last entry matching pred; false when none did.
  template <class Pred>
  bool Remove(Pred pred) {
    auto current = list_.load();
    while (true) {
      if (!current) return false;
      auto it = current->rend();
      for (auto r = current->rbegin(); r != current->rend(); ++r)
        if (pred(*r)) {
          it = r;
          break;
        }
      if (it == current->rend()) return false;
      auto copy = std::make_shared<List>(*current);
      copy->erase(copy->begin() + (std::distance(it, current->rend()) - 1));
      std::shared_ptr<const List> next =
          copy->empty() ? nullptr : std::shared_ptr<const List>(std::move(copy));
      if (list_.compare_exchange(current, next)) return true;
    }
  }

  SharedSnapshot<List> list_;
};

}  // namespace engine
