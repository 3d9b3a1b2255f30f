#pragma once

#include <memory>

#include "framework/core/change_event.h"
#include "framework/logger/logger_output_config.h"

namespace Quorvex::Logging {

// A source of an output configuration (for example the "logger" configuration node). Loaders are
// registered with Logger::RegisterConfigLoader and created when the logger is created.
class ILoggerOutputConfigLoader {
 public:
  virtual ~ILoggerOutputConfigLoader() = default;
  // Raised with (new configuration, old configuration) when the source changes; either may be null.
  ChangeEvent<const std::shared_ptr<ILoggerOutputConfig>&, const std::shared_ptr<ILoggerOutputConfig>&>
      LoggerOutputConfigChangedFrom;
  virtual bool AutogenerateCategories() const = 0;
  // The current configuration, or null when there is none yet.
  virtual std::shared_ptr<ILoggerOutputConfig> Load() = 0;
};

}  // namespace Quorvex::Logging
