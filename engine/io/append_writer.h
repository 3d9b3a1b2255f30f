#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace engine::io {

// Appends text to a file from a background thread, so a caller on the frame never waits for the
// disk: Append copies the text into a buffer and returns; the writer thread writes the buffer out
// at least every kWriteIntervalMs, sooner when it grows large, and at Flush and destruction.
// The file is opened for appending (created when missing) on the first write; its folder must
// exist. When a write fails (a full disk, a vanished folder) the text is kept and written with
// the next attempt, up to kMaxPendingBytes; beyond that the oldest pending text is dropped and
// counted. Failures are logged once per reason. Not copyable; any thread may append.
class AppendWriter {
 public:
  static constexpr int kWriteIntervalMs = 200;
  static constexpr std::size_t kEagerBytes = 256 * 1024;
  static constexpr std::size_t kMaxPendingBytes = 32 * 1024 * 1024;

  explicit AppendWriter(std::string path);
  // Writes what is pending, then stops the thread.
  ~AppendWriter();
  AppendWriter(const AppendWriter&) = delete;
  AppendWriter& operator=(const AppendWriter&) = delete;

  // Queues text to be written as given (add the line break yourself). Any thread.
  void Append(std::string_view text);
  // Returns once everything appended before the call was written, or its write failed.
  void Flush();

  const std::string& path() const { return path_; }
  // Why the last write failed; empty after a successful one.
  std::string lastError() const;
  // Bytes given up on because writes kept failing.
  std::uint64_t droppedBytes() const;

 private:
  void Run();
  // Writes `batch`; keeps whatever could not be written in it. Writer thread only.
  bool WriteOut(std::string& batch);

  const std::string path_;
  int fd_ = -1;  // writer thread only
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable flushed_;
  std::string pending_;
  std::uint64_t appended_ = 0;  // bytes handed to Append
  std::uint64_t settled_ = 0;   // bytes written or given up on
  std::uint64_t dropped_ = 0;
  bool flushWanted_ = false;
  bool stop_ = false;
  std::string lastError_;
  std::thread thread_;
};

}  // namespace engine::io
