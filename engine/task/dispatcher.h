#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Hands work from any thread to the main thread; drained once per frame by the frame loop.
class Dispatcher {
 public:
  Dispatcher();
  // Queues fn to run on the main thread at the next drain. Any thread.
  void Post(std::function<void()> fn);
  // Runs everything queued so far (main thread); returns how many ran. Exceptions are logged.
  std::size_t Drain();
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  std::size_t pending() const;

 private:
  std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

// True on the thread that made the current runtime (true when there is none).
bool IsMainThread();
// Posts to the current runtime's dispatcher; runs fn at once when there is no runtime.
void RunOnMainThread(std::function<void()> fn);

}  // namespace engine
