/*
 * Keeps the main-thread record of each transfer and hands results from the network thread to
 * callbacks. Start and Post add an entry under a rising id; the network thread works on the shared
 * state, and its finished flag says when the result may be read. DeliverCompleted walks the
 * entries by id, reports progress, then removes finished ones and calls their completion
 * callbacks. WaitForRunningTransfers blocks until transfers finish but delivers nothing itself.
 */
#include "engine/net/network.h"

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/detail/network_thread.h"

namespace engine::net {

namespace {
// How long past its own time-out a transfer may take before the frame stops waiting for it.
constexpr auto kGrace = std::chrono::seconds(2);
}  // namespace

struct Network::Entries {
  struct Entry {
    std::shared_ptr<detail::TransferState> state;
    DoneCallback onDone;
    ProgressCallback onProgress;
    // Outside the 0..1 range, so the first reported value always differs from it. A transfer that
    // finishes with progress still 0 thus gets one report of 0.
    float deliveredProgress = -1;
  };
  // Ordered by id, which is the start order.
  std::map<Id, Entry> byId;
};

Network::Network() : entries_(std::make_unique<Entries>()) {}

Network::~Network() {
  // Joining first: no transfer touches a callback's data after this.
  thread_.reset();
  entries_.reset();
}

Network::Id Network::Start(TransferRequest request, DoneCallback onDone, ProgressCallback onProgress) {
  if (!thread_) thread_ = std::make_shared<detail::NetworkThread>();
  auto state = std::make_shared<detail::TransferState>();
  state->id = ++lastId_;
  state->request = std::move(request);
  state->started = std::chrono::steady_clock::now();
  entries_->byId.emplace(state->id, Entries::Entry{state, std::move(onDone), std::move(onProgress)});
  thread_->Add(state);
  return state->id;
}

Network::Id Network::Post(TransferResult result, DoneCallback onDone) {
  auto state = std::make_shared<detail::TransferState>();
  state->id = ++lastId_;
  state->result = std::move(result);
  state->started = std::chrono::steady_clock::now();
  // The release store pairs with the acquire load in DeliverCompleted, as for a real transfer. No
  // network thread is needed for a posted result.
  state->finished.store(true, std::memory_order_release);
  entries_->byId.emplace(state->id, Entries::Entry{state, std::move(onDone), {}});
  return state->id;
}

void Network::Cancel(Id id) {
  if (thread_ && entries_->byId.count(id)) thread_->Cancel(id);
}

std::function<void()> Network::CancelHandle(Id id) {
  // The weak pointer keeps the handle from prolonging the thread's life; once the thread is gone,
  // calling the handle does nothing.
  std::weak_ptr<detail::NetworkThread> weak = thread_;
  return [weak, id] {
    if (auto t = weak.lock()) t->Cancel(id);
  };
}

void Network::CancelAll() {
  if (thread_) thread_->CancelAll();
}

std::size_t Network::pending() const { return entries_->byId.size(); }

void Network::DeliverCompleted() {
  // A callback that calls back into this method returns here at once, so deliveries never nest.
  if (delivering_ || entries_->byId.empty()) return;
  delivering_ = true;
  // Callbacks may add or remove entries, so the loop walks a snapshot of ids and looks each one up
  // again. A transfer started by a callback waits for the next network step.
  std::vector<Id> ids;
  ids.reserve(entries_->byId.size());
  for (auto& [id, entry] : entries_->byId) ids.push_back(id);
  // Exceptions are logged here so that one failing callback neither stops the remaining deliveries
  // nor leaves delivering_ set, which would make each later call return at once.
  auto guarded = [](const char* what, auto&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("Exception in a network ") + what + " callback: " + e.what());
    } catch (...) {
      Debug::LogException(std::string("Exception in a network ") + what + " callback");
    }
  };
  for (Id id : ids) {
    auto it = entries_->byId.find(id);
    if (it == entries_->byId.end()) continue;  // a callback cancelled and delivered it already
    auto& entry = it->second;
    const bool finished = entry.state->finished.load(std::memory_order_acquire);
    // A failed transfer (or an HTTP error answer) reports no more progress; its result says what
    // happened.
    const bool failed = finished && (!entry.state->result.ok() || entry.state->result.status >= 400);
    if (entry.onProgress && !failed) {
      const float p = entry.state->progress.load(std::memory_order_relaxed);
      if (p != entry.deliveredProgress && (p > 0 || finished)) {
        entry.deliveredProgress = p;
        // Called through a copy, because the callback may cause its own entry to be removed; the
        // entry is looked up again afterwards for the same reason.
        auto progress = entry.onProgress;
        guarded("progress", [&] { progress(p); });
        it = entries_->byId.find(id);
        if (it == entries_->byId.end()) continue;
      }
    }
    // A running transfer is passed over and does not hold back later ones that have finished.
    if (!finished) continue;
    // Taken out of the map before the call, so pending() no longer counts this transfer while its
    // callback runs.
    Entries::Entry done = std::move(it->second);
    entries_->byId.erase(it);
    if (done.onDone) guarded("completion", [&] { done.onDone(done.state->result); });
  }
  delivering_ = false;
}

void Network::WaitForRunningTransfers() {
  if (!thread_) return;
  for (auto& [id, entry] : entries_->byId) {
    auto& state = *entry.state;
    if (state.finished.load(std::memory_order_acquire)) continue;
    const int timeoutMs =
        state.request.timeoutMs > 0 ? state.request.timeoutMs : TransferRequest::kDefaultTimeoutMs;
    // Measured from the start of the transfer, not from this call. A time-out of 150 ms gives a
    // deadline 2150 ms after the start; 0 falls back to 30000 ms and gives 32 s.
    auto deadline = state.started + std::chrono::milliseconds(timeoutMs) + kGrace;
    if (thread_->WaitFinished(state, deadline)) continue;
    Debug::LogWarning("A network transfer outlived its time-out; cancelling it: " + state.request.url);
    thread_->Cancel(id);
    // Gives the cancellation up to 2 s to take effect, so the frame is not blocked without end.
    thread_->WaitFinished(state, std::chrono::steady_clock::now() + kGrace);
  }
}

}  // namespace engine::net
