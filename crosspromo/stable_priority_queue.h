#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <unordered_map>

namespace Quorvex::CrossPromo {

// A priority queue of distinct items: Dequeue gives the smallest priority, and among equal
// priorities the item enqueued first. UpdatePriority keeps an item's place among equals (its
// enqueue order). O(log n) per operation. Not thread-safe: its owner locks.
template <class T, class Priority = float, class Hash = std::hash<T>>
class StablePriorityQueue {
 public:
  // Adds an item; an item already queued is refused (std::invalid_argument).
  void Enqueue(const T& item, Priority priority) {
    if (Contains(item)) throw std::invalid_argument("item is already in the queue");
    auto [it, _] = order_.emplace(Checked(priority), next_++, item);
    index_.emplace(item, it);
  }
  // Removes and returns the most urgent item; std::out_of_range when empty.
  T Dequeue() {
    if (order_.empty()) throw std::out_of_range("the queue is empty");
    auto it = order_.begin();
    T item = std::get<2>(*it);
    index_.erase(item);
    order_.erase(it);
    return item;
  }
  const T& First() const {
    if (order_.empty()) throw std::out_of_range("the queue is empty");
    return std::get<2>(*order_.begin());
  }
  bool Contains(const T& item) const { return index_.count(item) != 0; }
  // The item's priority; std::out_of_range when it is not queued.
  Priority GetPriority(const T& item) const { return std::get<0>(*index_.at(item)); }
  void UpdatePriority(const T& item, Priority priority) {
    auto it = index_.at(item);
    auto entry = *it;
    order_.erase(it);
    std::get<0>(entry) = Checked(priority);
    index_[item] = order_.insert(entry).first;
  }
  bool Remove(const T& item) {
    auto found = index_.find(item);
    if (found == index_.end()) return false;
    order_.erase(found->second);
    index_.erase(found);
    return true;
  }
  std::size_t Count() const { return order_.size(); }
  void Clear() {
    order_.clear();
    index_.clear();
  }

 private:
  // A NaN would break the order: it counts as the least urgent priority.
  static Priority Checked(Priority p) {
    if constexpr (std::is_floating_point_v<Priority>)
      if (p != p) return std::numeric_limits<Priority>::infinity();
    return p;
  }
  struct Less {
    bool operator()(const std::tuple<Priority, std::uint64_t, T>& a,
                    const std::tuple<Priority, std::uint64_t, T>& b) const {
      if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
      return std::get<1>(a) < std::get<1>(b);
    }
  };
  using Order = std::set<std::tuple<Priority, std::uint64_t, T>, Less>;
  Order order_;
  std::unordered_map<T, typename Order::iterator, Hash> index_;
  std::uint64_t next_ = 0;
};

}  // namespace Quorvex::CrossPromo
