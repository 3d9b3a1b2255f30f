#include "framework/logger/console_output.h"

#include <cstdio>
#include <string>

namespace Quorvex::Logging {

void ConsoleOutput::Log(std::string_view message, unsigned, Severity severity, LogContext) {
  if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
  // One write per line so lines from several threads do not interleave.
  std::string line(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace Quorvex::Logging
