#pragma once
// A shared pointer to an immutable value that any thread may read and replace: readers take a
// reference-counted snapshot, writers swap in a new value with compare-and-swap.
//
// libstdc++'s std::atomic<std::shared_ptr> does the same with a lock bit hidden in its control
// word whose release in load() is relaxed, so ThreadSanitizer cannot see the ordering and reports
// every user. This one guards the pointer with a spin flag of its own (acquire on taking, release
// on giving back), held only for the copy or swap of one pointer; replaced values are released
// after the flag, so no destructor ever runs under it.

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace engine {

template <class T>
class SharedSnapshot {
 public:
  using Pointer = std::shared_ptr<const T>;

  SharedSnapshot() = default;
  explicit SharedSnapshot(Pointer value) : value_(std::move(value)) {}
  SharedSnapshot(const SharedSnapshot&) = delete;
  SharedSnapshot& operator=(const SharedSnapshot&) = delete;

  Pointer load() const {
    Guard guard(*this);
    return value_;
  }
  void store(Pointer desired) {
    {
      Guard guard(*this);
      value_.swap(desired);
    }
    // `desired` now holds the old value and is released here, outside the flag.
  }
  // Replaces the value with `desired` when it is still `expected`; otherwise loads the current
  // value into `expected`. True when replaced.
  bool compare_exchange(Pointer& expected, Pointer desired) {
    Pointer old;
    {
      Guard guard(*this);
      if (value_ != expected) {
        expected = value_;
        return false;
      }
      old = std::exchange(value_, std::move(desired));
    }
    return true;
  }

 private:
  class Guard {
   public:
    explicit Guard(const SharedSnapshot& owner) : flag_(owner.busy_) {
      while (flag_.exchange(true, std::memory_order_acquire))
        while (flag_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    ~Guard() { flag_.store(false, std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    std::atomic<bool>& flag_;
  };

  mutable std::atomic<bool> busy_{false};
  Pointer value_;
};

}  // namespace engine
