#include "engine/io/append_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/log.h"

namespace engine::io {

AppendWriter::AppendWriter(std::string path) : path_(std::move(path)) {
  thread_ = std::thread([this] { Run(); });
}

AppendWriter::~AppendWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

void AppendWriter::Append(std::string_view text) {
  if (text.empty()) return;
  bool eager;
  {
    std::lock_guard lock(mutex_);
    pending_.append(text);
    appended_ += text.size();
    eager = pending_.size() >= kEagerBytes;
  }
  // Waking the thread costs a system call, so only a large buffer does it; otherwise the timed
  // wake-up picks the text up.
  if (eager) wake_.notify_one();
}

void AppendWriter::Flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = appended_;
  if (settled_ >= target) return;
  flushWanted_ = true;
  wake_.notify_one();
  flushed_.wait(lock, [&] { return settled_ >= target || stop_; });
}

std::string AppendWriter::lastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

std::uint64_t AppendWriter::droppedBytes() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void AppendWriter::Run() {
  std::string batch;  // text taken from pending_ and not yet written
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, std::chrono::milliseconds(kWriteIntervalMs),
                   [&] { return stop_ || flushWanted_ || pending_.size() >= kEagerBytes; });
    const bool stopping = stop_;
    flushWanted_ = false;
    if (batch.empty())
      batch.swap(pending_);
    else {
      batch.append(pending_);
      pending_.clear();
    }
    const std::uint64_t taken = appended_;
    lock.unlock();

    std::string error;
    bool ok = batch.empty() || WriteOut(batch);
    std::uint64_t dropped = 0;
    if (!ok) {
      error = path_ + ": " + std::strerror(errno);
      if (batch.size() > kMaxPendingBytes) {
        // Keep the newest text: the end of a log says most about what just happened.
        dropped = batch.size() - kMaxPendingBytes;
        batch.erase(0, dropped);
      }
    }

    lock.lock();
    dropped_ += dropped;
    if (!ok && error != lastError_) {
      lastError_ = error;
      lock.unlock();
      Debug::LogError("Could not append to " + error + " (kept in memory, retried)");
      lock.lock();
    } else if (ok) {
      lastError_.clear();
    }
    // A flush waits for one attempt at everything taken so far, not for its success: a full disk
    // must not stall the caller.
    settled_ = taken;
    flushed_.notify_all();
    if (stopping) {
      if (!ok) Debug::LogError("Lost " + std::to_string(batch.size()) + " bytes for " + path_);
      return;
    }
  }
}

bool AppendWriter::WriteOut(std::string& batch) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
  }
  std::size_t done = 0;
  while (done < batch.size()) {
    ssize_t n = ::write(fd_, batch.data() + done, batch.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      batch.erase(0, done);
      // A descriptor whose file vanished stays broken; open afresh next time.
      ::close(fd_);
      fd_ = -1;
      errno = saved;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  batch.clear();
  return true;
}

}  // namespace engine::io
