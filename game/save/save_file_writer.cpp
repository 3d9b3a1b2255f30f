#include "game/save/save_file_writer.h"

#include "game/save/save_file.h"

#include <chrono>
#include <exception>
#include <utility>

SaveFileWriter::~SaveFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SaveFileWriter::Submit(const std::string& path, std::vector<std::uint8_t> bytes) {
  {
    std::lock_guard lock(mutex_);
    pending_[path] = std::move(bytes);
    ++submitted_;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void SaveFileWriter::Flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = submitted_;
  ++flushers_;
  wake_.notify_one();  // cut the pause between writes short
  written_.wait(lock, [&] { return done_ >= target; });
  --flushers_;
}

std::vector<std::string> SaveFileWriter::TakeErrors() {
  std::lock_guard lock(mutex_);
  return std::exchange(errors_, {});
}

void SaveFileWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and everything is written
    auto batch = std::exchange(pending_, {});
    const std::uint64_t covered = submitted_;
    lock.unlock();
    std::vector<std::string> failures;
    // Nothing may escape the thread: a failure becomes an error text for the main thread.
    for (const auto& [path, bytes] : batch) {
      try {
        std::string error = SaveFile::Replace(path, bytes);
        if (!error.empty()) failures.push_back(path + ": " + error);
      } catch (const std::exception& e) {
        failures.push_back(path + ": " + e.what());
      }
    }
    lock.lock();
    errors_.insert(errors_.end(), failures.begin(), failures.end());
    done_ = covered;
    written_.notify_all();
    // A short pause lets saves made meanwhile collapse into one write (only the latest state of a
    // file is kept), so a burst of saves costs one sync rather than one each. Flushes and the
    // end of the writer do not wait for it.
    wake_.wait_for(lock, kCoalesce, [&] { return stopping_ || flushers_ > 0; });
  }
}
