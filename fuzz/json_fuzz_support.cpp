#include "framework/logger/logger_output_config_loader.h"

namespace Quorvex::Logging {
// The fuzz build leaves out the service core, and with it the "logger" node loader.
std::unique_ptr<ILoggerOutputConfigLoader> CreateLoggerConfiguratorLoader() { return nullptr; }
}  // namespace Quorvex::Logging
