#pragma once

#include "framework/logger/logger_output.h"

namespace Quorvex::Logging {

// Writes Error lines to the engine's error log, Warning to its warning log and Info to its plain
// log (the engine log goes to stderr and to a log file in the data folder).
class EngineLogOutput : public ILoggerOutput {
 public:
  static constexpr const char* kTypeName = "Quorvex.Logging.EngineLogOutput";
  void Log(std::string_view message, unsigned priority, Severity severity, LogContext context = {}) override;
};

// The engine log's channel for a severity; also used where the framework writes to the engine log
// directly (the exception policy, lines logged while the logger is being created).
void WriteEngineLog(Severity severity, std::string_view message, LogContext context = {});

}  // namespace Quorvex::Logging
