#include "framework/logger/logger_output_config_loader.h"

namespace Quorvex::Logging {
std::unique_ptr<ILoggerOutputConfigLoader> CreateLoggerConfiguratorLoader() { return nullptr; }
}
