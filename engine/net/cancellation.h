#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine::net {

// Asks an operation in progress (an HTTP request, a download) to stop. The source side cancels;
// the token travels with the operation. Cancelling twice is harmless; a callback registered after
// the cancellation runs at once. Any thread.
class CancellationToken {
 public:
  CancellationToken() = default;
  bool CanBeCancelled() const { return state_ != nullptr; }
  bool IsCancellationRequested() const;
  // Runs fn when cancellation is requested (at once if it already was).
  void OnCancel(std::function<void()> fn) const;

 private:
  friend class CancellationSource;
  struct State {
    std::mutex mutex;
    bool cancelled = false;
    std::vector<std::function<void()>> callbacks;
  };
  explicit CancellationToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class CancellationSource {
 public:
  CancellationSource() : state_(std::make_shared<CancellationToken::State>()) {}
  CancellationToken Token() const { return CancellationToken(state_); }
  void Cancel();
  bool IsCancellationRequested() const { return Token().IsCancellationRequested(); }

 private:
  std::shared_ptr<CancellationToken::State> state_;
};

inline bool CancellationToken::IsCancellationRequested() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->cancelled;
}

inline void CancellationToken::OnCancel(std::function<void()> fn) const {
  if (!state_ || !fn) return;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->cancelled) {
      state_->callbacks.push_back(std::move(fn));
      return;
    }
  }
  fn();
}

inline void CancellationSource::Cancel() {
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled) return;
    state_->cancelled = true;
    callbacks.swap(state_->callbacks);
  }
  for (auto& fn : callbacks) fn();
}

}  // namespace engine::net
