#include "framework/logger/engine_log_output.h"

#include "engine/core/log.h"

namespace Quorvex::Logging {

void EngineLogOutput::Log(std::string_view message, unsigned, Severity severity, LogContext context) {
  if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
  WriteEngineLog(severity, message, context);
}

void WriteEngineLog(Severity severity, std::string_view message, LogContext) {
  // The engine log has no per-line context object; the line text is what it keeps.
  switch (severity) {
    case Severity::Error:
      engine::Debug::LogError(message);
      break;
    case Severity::Warning:
      engine::Debug::LogWarning(message);
      break;
    default:
      engine::Debug::Log(message);
      break;
  }
}

}  // namespace Quorvex::Logging
