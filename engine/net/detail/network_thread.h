#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/network.h"

namespace engine::net::detail {

// One transfer as both threads see it. The main thread fills `request` before handing the state
// over and reads `result` only once `finished` is set; the network thread owns everything else.
struct TransferState {
  Network::Id id = 0;
  TransferRequest request;
  std::chrono::steady_clock::time_point started;
  std::atomic<float> progress{0};
  std::atomic<bool> finished{false};
  TransferResult result;
};

// The thread behind Network: adds, cancels and drives transfers on one curl multi handle.
class NetworkThread {
 public:
  NetworkThread();
  // Cancels everything still running and joins the thread.
  ~NetworkThread();

  void Add(std::shared_ptr<TransferState> state);
  void Cancel(Network::Id id);
  void CancelAll();
  // Waits until the transfer has finished or the deadline passed; true when finished.
  bool WaitFinished(const TransferState& state, std::chrono::steady_clock::time_point deadline);

 private:
  struct Active;
  void Run();
  void Begin(const std::shared_ptr<TransferState>& state);
  void Finish(void* easy, int curlCode);
  void Wake();

  std::mutex mutex_;
  std::condition_variable finishedCv_;
  std::vector<std::shared_ptr<TransferState>> toAdd_;
  std::vector<Network::Id> toCancel_;
  bool cancelAll_ = false;
  bool stop_ = false;

  void* multi_ = nullptr;
  // Network thread only.
  std::map<void*, std::unique_ptr<Active>> active_;
  std::thread thread_;
};

}  // namespace engine::net::detail
