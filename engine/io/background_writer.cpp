#include "engine/io/background_writer.h"

#include <chrono>
#include <exception>
#include <utility>

#include "engine/io/atomic_file.h"

namespace engine::io {

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Submit(const std::string& path, std::string contents) {
  {
    std::lock_guard lock(mutex_);
    pending_[path] = {std::move(contents), ++counts_[path].submitted};
    ++submitted_;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void BackgroundWriter::Flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = submitted_;
  ++flushers_;
  wake_.notify_one();  // cut the pause between writes short
  written_.wait(lock, [&] { return done_ >= target; });
  --flushers_;
}

std::uint64_t BackgroundWriter::reachedDisk() {
  std::lock_guard lock(mutex_);
  std::uint64_t total = 0;
  for (const auto& [path, counts] : counts_) total += counts.reached;
  return total;
}

std::vector<std::string> BackgroundWriter::TakeErrors() {
  if (!hasErrors_.load(std::memory_order_acquire)) return {};
  std::lock_guard lock(mutex_);
  hasErrors_.store(false, std::memory_order_relaxed);
  return std::exchange(errors_, {});
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and everything is written
    auto batch = std::exchange(pending_, {});
    const std::uint64_t covered = submitted_;
    lock.unlock();
    std::vector<std::string> failures;
    std::vector<std::pair<const std::string*, std::uint64_t>> written;
    // Nothing may escape the thread: a failure becomes an error text for the main thread.
    for (const auto& [path, pending] : batch) {
      try {
        std::string error;
        if (WriteFileAtomically(path, pending.contents, &error))
          written.emplace_back(&path, pending.index);
        else
          failures.push_back(path + ": " + error);
      } catch (const std::exception& e) {
        failures.push_back(path + ": " + e.what());
      }
    }
    lock.lock();
    for (const auto& [path, index] : written) {
      std::uint64_t& reached = counts_[*path].reached;
      if (index > reached) reached = index;
    }
    errors_.insert(errors_.end(), failures.begin(), failures.end());
    if (!failures.empty()) hasErrors_.store(true, std::memory_order_release);
    done_ = covered;
    written_.notify_all();
    // A short pause lets writes submitted meanwhile collapse into one (only the latest state of a
    // file is kept), so a burst of submits costs one sync rather than one each. Flushes and the
    // end of the writer do not wait for it.
    wake_.wait_for(lock, kCoalesce, [&] { return stopping_ || flushers_ > 0; });
  }
}

}  // namespace engine::io
