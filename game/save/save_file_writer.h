#pragma once

// Writes save files on a background thread so that a save costs the main thread only the
// hand-over. Only the latest content of each path is kept: a newer Submit replaces one that has
// not started yet. Every write is an atomic replace (SaveFile::Replace).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SaveFileWriter {
 public:
  SaveFileWriter() = default;
  // Writes what is still pending, then stops the thread.
  ~SaveFileWriter();
  SaveFileWriter(const SaveFileWriter&) = delete;
  SaveFileWriter& operator=(const SaveFileWriter&) = delete;

  // Queues `bytes` to replace the file at `path`; returns at once (the thread starts on first use).
  void Submit(const std::string& path, std::vector<std::uint8_t> bytes);
  // Blocks until everything submitted before the call is on disk (or has failed).
  void Flush();
  // Error texts of failed writes since the last call, "<path>: <reason>", oldest first.
  std::vector<std::string> TakeErrors();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::map<std::string, std::vector<std::uint8_t>> pending_;
  std::uint64_t submitted_ = 0;  // Submit calls so far
  std::uint64_t done_ = 0;       // Submit calls whose content is written or superseded by a written one
  std::vector<std::string> errors_;
  bool stopping_ = false;
  int flushers_ = 0;  // threads waiting in Flush
  std::thread thread_;
  // Longest pause between two writes: how far the file may lag behind the latest save.
  static constexpr std::chrono::milliseconds kCoalesce{50};
};
