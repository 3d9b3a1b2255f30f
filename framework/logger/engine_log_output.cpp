#include "framework/logger/engine_log_output.h"

#include <cstdio>
#include <string>

namespace Quorvex::Logging {

void EngineLogOutput::Log(std::string_view message, unsigned, Severity severity, LogContext context) {
    if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
    WriteEngineLog(severity, message, context);
}

void WriteEngineLog(Severity severity, std::string_view message, LogContext) {
    // TODO(engine): route to engine::Debug once the engine log lands.
    std::string line(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    (void)severity;
}

}  // namespace Quorvex::Logging
