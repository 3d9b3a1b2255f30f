// Fuzz target for the data container files: any text is refused or read, and what is read is
// written as text that reads back to the same values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "framework/data/data_container.h"
#include "framework/logger/logger_output_config_loader.h"

namespace Quorvex::Logging {
// The fuzz build leaves out the service core, and with it the "logger" node loader.
std::unique_ptr<ILoggerOutputConfigLoader> CreateLoggerConfiguratorLoader() { return nullptr; }
}  // namespace Quorvex::Logging

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = [] {
    engine::Debug::SetConsoleEcho(false);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto values = Quorvex::Data::ParseContainer(text);
  if (!values) return 0;
  auto again = Quorvex::Data::ParseContainer(Quorvex::Data::FormatContainer(*values));
  if (!again || *again != *values) std::abort();
  return 0;
}
