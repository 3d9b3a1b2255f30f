#pragma once

// Writes files on a background thread so that a write costs the calling thread only the
// hand-over. Only the latest content of each path is kept: a newer Submit replaces one that has
// not started yet. Every write is an atomic replace (WriteFileAtomically), so a reader or a
// crash sees the old or the new complete file.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::io {

class BackgroundWriter {
 public:
  BackgroundWriter() = default;
  // Writes what is still pending, then stops the thread.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues contents to replace the file at path; returns at once (the thread starts on first
  // use). Any thread.
  void Submit(const std::string& path, std::string contents);
  // Blocks until everything submitted before the call is on disk (or has failed).
  void Flush();
  // Error texts of failed writes since the last call, "<path>: <reason>", oldest first.
  std::vector<std::string> TakeErrors();
  // Submits whose content is on disk: for each path, every submit up to the last one whose
  // content was written (a submit replaced by a later written one counts; so does a failed one
  // once a later one succeeds). It does not depend on how writes coalesced. Flush first for the
  // count of everything submitted so far.
  std::uint64_t reachedDisk();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  struct Pending {
    std::string contents;
    std::uint64_t index = 0;  // this path's submit count when it was submitted
  };
  struct PathCounts {
    std::uint64_t submitted = 0;
    std::uint64_t reached = 0;  // index of the last submit written
  };
  std::map<std::string, Pending> pending_;
  std::map<std::string, PathCounts> counts_;
  std::uint64_t submitted_ = 0;  // Submit calls so far
  std::uint64_t done_ = 0;       // Submit calls whose content is written or superseded by a written one
  std::vector<std::string> errors_;
  std::atomic<bool> hasErrors_{false};  // lets TakeErrors skip the lock when there are none
  bool stopping_ = false;
  int flushers_ = 0;  // threads waiting in Flush
  std::thread thread_;
  // Longest pause between two writes: how far a file may lag behind its latest content.
  static constexpr std::chrono::milliseconds kCoalesce{50};
};

}  // namespace engine::io
