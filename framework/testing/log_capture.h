#pragma once
// Records the lines that pass through Log while it is alive (the built-in output keeps writing).

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/logger/log.h"

namespace Quorvex::Testing {

class LogCapture {
 public:
  struct Line {
    std::string message;
    unsigned priority;
    Logging::Severity severity;
  };

  // Captures every line; with a type filter and categories, only what that filter accepts.
  explicit LogCapture(int typeFilter = 7, std::vector<Logging::CategoryConfig> categories = {},
                      bool disableBuiltInOutput = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  std::vector<std::string> Messages() const;
  // Lines whose message contains `text`.
  bool Contains(std::string_view text) const;
  int Count(Logging::Severity severity) const;
  int CountContaining(std::string_view text) const;
  void Clear();
  const std::shared_ptr<Logging::ILoggerOutputConfig>& Config() const { return config_; }

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<Logging::ILoggerOutputConfig> config_;
};

}  // namespace Quorvex::Testing
