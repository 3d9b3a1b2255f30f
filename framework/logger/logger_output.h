#pragma once

#include <string_view>

#include "framework/logger/log_context.h"
#include "framework/logger/severity.h"

namespace Quorvex::Logging {

// A destination of log lines. Implementations must not throw.
class ILoggerOutput {
 public:
  virtual ~ILoggerOutput() = default;
  // Writes one accepted line; the severity selects the channel.
  virtual void Log(std::string_view message, unsigned priority, Severity severity,
                   LogContext context = {}) = 0;
};

}  // namespace Quorvex::Logging
