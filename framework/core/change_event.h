#pragma once
// A small single-threaded multicast callback list for configuration data (trees and their values),
// which live on the main thread. Cross-thread events use engine::Event instead.

#include <functional>
#include <utility>
#include <vector>

namespace Quorvex {

template <class... Args>
class ChangeEvent {
 public:
  // Adds a handler; returns an id for Unsubscribe.
  int Subscribe(std::function<void(Args...)> handler) {
    handlers_.emplace_back(++lastId_, std::move(handler));
    return lastId_;
  }
  void Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  bool Empty() const { return handlers_.empty(); }
  // Calls the handlers in subscription order on a copy of the list, so handlers may unsubscribe.
  void Raise(Args... args) const {
    if (handlers_.empty()) return;
    auto copy = handlers_;
    for (auto& h : copy) h.second(args...);
  }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> handlers_;
  int lastId_ = 0;
};

}  // namespace Quorvex
