#pragma once
// The one logger behind Log: an ordered list of output configurations, each with an output and a
// filter by severity, category (derived from the calling function) and priority.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event/shared_snapshot.h"
#include "framework/logger/logger_output_config.h"
#include "framework/logger/logger_output_config_loader.h"
#include "framework/logger/message_args.h"
#include "framework/logger/source_site.h"

namespace Quorvex::Logging {

// The text of a line in one of its three forms: plain, built on demand, or formatted.
struct MessageSource {
  std::string_view text;
  const std::function<std::string()>* builder = nullptr;
  const MessageArgs* args = nullptr;
  std::string Build() const;
};

class Logger {
 public:
  // One registered configuration with its (possibly shared) output and its categories ordered by
  // number of dot-separated parts, most specific first.
  struct OutputConfiguration {
    std::shared_ptr<ILoggerOutputConfig> config;
    std::shared_ptr<ILoggerOutput> output;
    std::vector<CategoryConfig> sortedCategories;
  };
  using LoaderFactory = std::function<std::unique_ptr<ILoggerOutputConfigLoader>()>;

  // The process's logger, created on first use.
  static Logger& Instance();
  static bool IsCreated();
  // True while the logger is being created (its loaders are loading).
  static bool IsConstructing();
  // Drops the logger (tests; the next use creates a fresh one with the registered loaders).
  static void Reset();
  // Adds a configuration loader created with every new logger (in registration order).
  static int RegisterConfigLoader(LoaderFactory factory);
  static void UnregisterConfigLoader(int id);

  // Cheap pre-check: false only when no registered configuration accepts the severity at all.
  static bool MayAccept(Severity severity) {
    return (acceptMask_.load(std::memory_order_relaxed) & static_cast<int>(severity)) != 0;
  }

  // Sends a line to every configuration whose filter accepts it; the text is built once.
  void Write(Severity severity, unsigned priority, LogContext context, const SourceSite& site,
             const MessageSource& message);
  // Whether the configuration holding `config` (the default one when null) accepts the line.
  bool CanDisplayLog(const ILoggerOutputConfig* config, unsigned priority, Severity severity,
                     const SourceSite& site);
  bool CanDisplayLog(unsigned priority, Severity severity, const SourceSite& site);

  void AddConfig(std::shared_ptr<ILoggerOutputConfig> config);
  void RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config);

  bool AutogenerateCategories() const;
  void SetAutogenerateCategories(bool value);
  // The first registered configuration that disables the built-in one, else the built-in one.
  std::shared_ptr<ILoggerOutputConfig> DefaultOutputConfiguration() const;
  const std::shared_ptr<ILoggerOutputConfig>& BuiltInOutputConfiguration() const { return builtIn_; }
  // The registered configurations in order.
  std::vector<std::shared_ptr<ILoggerOutputConfig>> Configurations() const;
  // The registered configuration holding `config`, or null.
  std::shared_ptr<const OutputConfiguration> Find(const ILoggerOutputConfig* config) const;

  // The categories of a call site: every dotted prefix of "namespace.Class.method" (cached).
  static std::shared_ptr<const std::vector<std::string>> CategoriesOf(const SourceSite& site);
  // "namespace.Class.method" of a compiler function signature.
  static std::string QualifiedName(std::string_view functionSignature);

  ~Logger();

 private:
  Logger();
  void LoadLoaders();
  void ProcessConfig(std::shared_ptr<ILoggerOutputConfig> config);
  void OnLoaderChanged(std::size_t loader, const std::shared_ptr<ILoggerOutputConfig>& newConfig,
                       const std::shared_ptr<ILoggerOutputConfig>& oldConfig);

  struct State {
    std::vector<std::shared_ptr<const OutputConfiguration>> configs;
    std::shared_ptr<ILoggerOutputConfig> defaultConfig;
    bool autogenerateCategories = true;
  };
  std::shared_ptr<const State> Snapshot() const { return state_.load(); }
  void Publish(std::shared_ptr<const State> state);
  static bool Passes(const OutputConfiguration* oc, Severity severity, unsigned priority,
                     std::shared_ptr<const std::vector<std::string>>& lineCategories, const SourceSite& site,
                     bool autogenerate);

  static inline std::atomic<int> acceptMask_{INT_MAX};

  std::shared_ptr<ILoggerOutputConfig> builtIn_;
  engine::SharedSnapshot<State> state_;
  mutable std::recursive_mutex mutex_;  // serialises changes; readers use the snapshot
  std::vector<std::unique_ptr<ILoggerOutputConfigLoader>> loaders_;
  std::vector<bool> loaderFlags_;
};

}  // namespace Quorvex::Logging
