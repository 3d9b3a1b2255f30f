#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/net/transfer.h"

namespace engine::net {

namespace detail {
class NetworkThread;
}

// The runtime's network thread: one thread drives every transfer through one curl multi handle.
// Results and progress reach the main thread only at the frame's network step
// (DeliverCompleted), in the order the transfers were started, so every run sees them in the same
// order. Headless runs wait at the end of each frame for the transfers still running
// (WaitForRunningTransfers), so a result always lands at the start of the next frame, whatever
// the machine's speed. Ending the runtime cancels and joins every transfer; results that were not
// delivered yet are dropped.
//
// Reach it through Runtime::network(). Start, Cancel and the delivery are main-thread calls;
// Cancel through a weak handle (CancelHandle) works from any thread.
class Network {
 public:
  using Id = std::uint64_t;
  // Main thread, with the transfer's result.
  using DoneCallback = std::function<void(TransferResult&)>;
  // Main thread, 0..1 of the body (0 while the length is unknown).
  using ProgressCallback = std::function<void(float)>;

  Network();
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // Starts a transfer; its callbacks run on the main thread at a later network step. The thread
  // is made with the first transfer.
  Id Start(TransferRequest request, DoneCallback onDone, ProgressCallback onProgress = {});
  // Hands an already-known result to onDone at the next network step, in start order (a failure
  // found before any byte was sent still arrives the way every result does).
  Id Post(TransferResult result, DoneCallback onDone);
  // Ends a running transfer with TransferError::Canceled (delivered like any result). Unknown or
  // finished ids are ignored.
  void Cancel(Id id);
  // A cancel function that stays safe to call from any thread after the network is gone.
  std::function<void()> CancelHandle(Id id);
  // Ends every running transfer with TransferError::Canceled.
  void CancelAll();

  // Main thread, at the frame's network step: progress of running transfers and results of
  // finished ones, in start order.
  void DeliverCompleted();
  // Blocks until every transfer started so far has finished, each bounded by its time-out (plus a
  // short grace, after which it is cancelled). Returns at once when none is running.
  void WaitForRunningTransfers();

  // Transfers started and not yet delivered.
  std::size_t pending() const;

 private:
  struct Entries;
  std::shared_ptr<detail::NetworkThread> thread_;
  std::unique_ptr<Entries> entries_;
  Id lastId_ = 0;
  bool delivering_ = false;
};

}  // namespace engine::net
