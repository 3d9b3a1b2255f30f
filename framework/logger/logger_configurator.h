#pragma once
// The logger configurator: a framework service that reads the "logger" configuration node and
// hands it to the logger as an output configuration (through its configuration loader).

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/config_node.h"
#include "framework/core/core_service.h"
#include "framework/logger/logger_output_config.h"
#include "framework/logger/logger_output_config_loader.h"

namespace Quorvex {
class Config;
class ServiceRegistry;
}  // namespace Quorvex

namespace Quorvex::Logging {

struct BuildFilterSettings {
  std::string outputType = "EngineLogOutput";
  int typeFilter = INT_MAX;
  bool autogenerateCategories = true;

  QUORVEX_JSON_RECORD(BuildFilterSettings, Field("outputType", &BuildFilterSettings::outputType),
                      Field("typeFilter", &BuildFilterSettings::typeFilter),
                      Field("autogenerateCategories", &BuildFilterSettings::autogenerateCategories))
};

struct CategoryGroup {
  std::string name = "New Group";
  std::vector<CategoryConfig> categories;

  QUORVEX_JSON_RECORD(CategoryGroup, Field("name", &CategoryGroup::name),
                      Field("categories", &CategoryGroup::categories))
};

// "logger": the filter settings of each build kind and the category tables. This build uses the
// release settings; the node replaces the built-in output configuration.
struct LoggerConfiguratorConfigNode : ConfigNode, ILoggerOutputConfig {
  static constexpr const char* kKey = "logger";

  BuildFilterSettings releaseBuildFilterSettings{"EngineLogOutput", 6, true};
  BuildFilterSettings devBuildFilterSettings;
  BuildFilterSettings editorFilterSettings;
  CategoryGroup predefinedCategories{"Predefined Categories", {}};
  std::vector<CategoryConfig> customCategories;
  std::vector<CategoryGroup> groupedCategories;

  // Predefined, then custom, then every group's categories (computed once).
  const std::vector<CategoryConfig>* Categories() const override;
  int TypeFilter() const override { return releaseBuildFilterSettings.typeFilter; }
  OutputProviderType OutputType() const override {
    return OutputProviderType::FromName(releaseBuildFilterSettings.outputType);
  }
  bool DisableBuiltInOutput() const override { return true; }

  QUORVEX_JSON_DERIVED_RECORD(
      LoggerConfiguratorConfigNode, ConfigNode,
      Field("releaseBuildFilterSettings", &LoggerConfiguratorConfigNode::releaseBuildFilterSettings),
      Field("devBuildFilterSettings", &LoggerConfiguratorConfigNode::devBuildFilterSettings),
      Field("editorFilterSettings", &LoggerConfiguratorConfigNode::editorFilterSettings),
      Field("predefinedCategories", &LoggerConfiguratorConfigNode::predefinedCategories),
      Field("customCategories", &LoggerConfiguratorConfigNode::customCategories),
      Field("groupedCategories", &LoggerConfiguratorConfigNode::groupedCategories))

 private:
  mutable std::vector<CategoryConfig> all_;
  mutable bool computed_ = false;
};

class ILoggerConfiguratorService : public virtual IAsyncCoreService {
 public:
  // The node in use, or null before initialisation.
  virtual std::shared_ptr<LoggerConfiguratorConfigNode> CurrentConfig() const = 0;
};

// Follows the configuration: a patch that changes, replaces or adds the "logger" subtree reaches
// the logger as a new node.
class LoggerConfigurator : public AsyncCoreService, public ILoggerConfiguratorService {
 public:
  ~LoggerConfigurator() override;
  std::shared_ptr<LoggerConfiguratorConfigNode> CurrentConfig() const override { return node_; }

 protected:
  void InitializeService(std::function<void(bool)> done) override;
  void DeinitializeService(std::function<void()> done) override;

 private:
  void Watch(const std::shared_ptr<Config>& config);
  void Unwatch();
  // After a start-up that left this service initialised (a retry after a failure), the service
  // core has loaded a new configuration: follow that one.
  void FollowCurrentConfig();
  void StopFollowingStartUps();
  void OnConfigChanged();
  void Reload();
  void Publish(std::shared_ptr<LoggerConfiguratorConfigNode> node);
  std::shared_ptr<LoggerConfiguratorConfigNode> node_;
  // The configuration followed (the service core may load a new one; this one may be gone then),
  // and the "logger" text the node was read from.
  std::weak_ptr<Config> watched_;
  int subscription_ = 0;
  std::vector<std::pair<engine::Event<>*, engine::Event<>::Subscription>> startUps_;
  std::string loadedText_;
};

// The loader the logger creates: it hands over the configurator's current node.
class LoggerConfiguratorConfigLoader : public ILoggerOutputConfigLoader {
 public:
  LoggerConfiguratorConfigLoader();
  ~LoggerConfiguratorConfigLoader() override;
  bool AutogenerateCategories() const override;
  std::shared_ptr<ILoggerOutputConfig> Load() override;
};

void RegisterLoggerConfiguratorService(ServiceRegistry& registry);

}  // namespace Quorvex::Logging
