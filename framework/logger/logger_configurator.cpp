/*
 * Carries the "logger" configuration node to the logger. The service watches the root
 * configuration, rereads the node when its text changes and publishes it into a slot shared with
 * the loader that the logger creates. Either side may come first: a node already in the slot is
 * returned by Load, and a later one reaches an existing loader through its change event.
 */
#include "framework/logger/logger_configurator.h"

#include "engine/core/static_reset.h"
#include "framework/core/core.h"
#include "framework/core/service_registry.h"

namespace Quorvex::Logging {

namespace {

// The configurator's current node and the live loader, shared between the service and the loader
// the logger made (the logger may be created before or after the service initialises).
struct Shared {
  std::shared_ptr<LoggerConfiguratorConfigNode> node;
  LoggerConfiguratorConfigLoader* loader = nullptr;
};
Shared& Current() {
  static Shared shared;
  return shared;
}

engine::StaticReset gReset([] { Current().node.reset(); });

}  // namespace

std::unique_ptr<ILoggerOutputConfigLoader> CreateLoggerConfiguratorLoader() {
  return std::make_unique<LoggerConfiguratorConfigLoader>();
}

// The order matters for duplicates: the logger keeps the first entry of a category, so a
// predefined one wins over a custom one. The result is cached, so later edits to the lists have no
// effect, and the pointer is valid only while the node lives.
const std::vector<CategoryConfig>* LoggerConfiguratorConfigNode::Categories() const {
  if (!computed_) {
    all_ = predefinedCategories.categories;
    all_.insert(all_.end(), customCategories.begin(), customCategories.end());
    for (const auto& group : groupedCategories)
      all_.insert(all_.end(), group.categories.begin(), group.categories.end());
    computed_ = true;
  }
  return all_.empty() ? nullptr : &all_;
}

LoggerConfigurator::~LoggerConfigurator() {
  StopFollowingStartUps();
  Unwatch();
}

void LoggerConfigurator::InitializeService(std::function<void(bool)> done) {
  // Must precede Reload, which reads the configuration from watched_.
  Watch(Core::SharedConfig());
  Reload();
  for (engine::Event<>* event : {&Core::InitializationSucceeded, &Core::InitializationFailed})
    startUps_.emplace_back(event, event->Subscribe([this] { FollowCurrentConfig(); }));
  done(true);
}

void LoggerConfigurator::FollowCurrentConfig() {
  auto current = Core::SharedConfig();
  if (watched_.lock() == current) return;
  Watch(current);
  Reload();
}

void LoggerConfigurator::DeinitializeService(std::function<void()> done) {
  StopFollowingStartUps();
  Unwatch();
  // Raises a change with no new node, upon which the logger removes the old configuration and, if
  // no other one disables it, restores the built-in output.
  Publish(nullptr);
  done();
}

void LoggerConfigurator::Watch(const std::shared_ptr<Config>& config) {
  Unwatch();
  watched_ = config;
  // The root tree hears of every patch, whatever it did to the "logger" subtree (changed it,
  // replaced it with a new tree or added it); a subtree pointer would not survive a replacement.
  subscription_ = config->ObjectChanged.Subscribe([this] { OnConfigChanged(); });
}

void LoggerConfigurator::StopFollowingStartUps() {
  for (auto& [event, subscription] : startUps_) event->Unsubscribe(subscription);
  startUps_.clear();
}

void LoggerConfigurator::Unwatch() {
  if (auto config = watched_.lock()) config->ObjectChanged.Unsubscribe(subscription_);
  watched_.reset();
  subscription_ = 0;
}

namespace {
std::string LoggerText(Config& config) {
  const PropertyTree* tree = config.FindPropertyTree(LoggerConfiguratorConfigNode::kKey);
  return tree ? Serialization::Json::GetJsonFromPropertyTree(*tree) : std::string();
}
}  // namespace

void LoggerConfigurator::OnConfigChanged() {
  auto config = watched_.lock();
  // The event also fires for patches elsewhere in the tree; comparing the text keeps those from
  // replacing the node.
  if (config && LoggerText(*config) != loadedText_) Reload();
}

void LoggerConfigurator::Reload() {
  auto config = watched_.lock();
  if (!config) return;
  loadedText_ = LoggerText(*config);
  Publish(config->GetConfigNode<LoggerConfiguratorConfigNode>());
}

// The slot is updated before the event because the logger's handler calls AutogenerateCategories,
// which reads the slot. The local old keeps the previous node alive until the handler has removed
// it.
void LoggerConfigurator::Publish(std::shared_ptr<LoggerConfiguratorConfigNode> node) {
  auto old = Current().node;
  if (old == node) return;
  Current().node = node;
  node_ = node;
  if (auto* loader = Current().loader) loader->LoggerOutputConfigChangedFrom.Raise(node, old);
}

LoggerConfiguratorConfigLoader::LoggerConfiguratorConfigLoader() { Current().loader = this; }
LoggerConfiguratorConfigLoader::~LoggerConfiguratorConfigLoader() {
  // A newer loader may have taken the slot already; clearing it then would cut that one off from
  // changes.
  if (Current().loader == this) Current().loader = nullptr;
}

bool LoggerConfiguratorConfigLoader::AutogenerateCategories() const {
  auto node = Current().node;
  return node ? node->releaseBuildFilterSettings.autogenerateCategories : false;
}

std::shared_ptr<ILoggerOutputConfig> LoggerConfiguratorConfigLoader::Load() { return Current().node; }

void RegisterLoggerConfiguratorService(ServiceRegistry& registry) {
  registry.RegisterInterface<ILoggerConfiguratorService>("Quorvex.Logging.ILoggerConfiguratorService")
      .TypeKey("servicesFacade/servicesConfig/loggerConfiguratorServiceType",
               "Quorvex.Logging.LoggerConfigurator");
  registry.RegisterClass<LoggerConfigurator, ILoggerConfiguratorService>(
      "Quorvex.Logging.LoggerConfigurator");
}

}  // namespace Quorvex::Logging
