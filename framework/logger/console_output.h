#pragma once

#include "framework/logger/logger_output.h"

namespace Quorvex::Logging {

// Writes each Info, Warning and Error line as one line on standard output.
class ConsoleOutput : public ILoggerOutput {
 public:
  static constexpr const char* kTypeName = "Quorvex.Logging.ConsoleOutput";
  void Log(std::string_view message, unsigned priority, Severity severity, LogContext context = {}) override;
};

}  // namespace Quorvex::Logging
