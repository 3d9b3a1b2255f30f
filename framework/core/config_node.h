#pragma once
// Typed configuration nodes: records read from a subtree of the configuration by their key.

#include <string>
#include <vector>

#include "framework/json/json_record.h"

namespace Quorvex {

// Base of typed configuration nodes; a node type names its key as `static constexpr const char*
// kKey` (for Config::GetConfigNode<T>()).
struct ConfigNode {
  virtual ~ConfigNode() = default;
  bool useThisConfig = true;
  // Cleared on the nodes handed out before the configuration was updated.
  bool isUpToDateWithConfig = true;
  // Whether the values make sense; nodes override this.
  virtual bool Validate() const { return true; }

  QUORVEX_JSON_RECORD(ConfigNode, Field("useThisConfig", &ConfigNode::useThisConfig),
                      Field("isUpToDateWithConfig", &ConfigNode::isUpToDateWithConfig).DontSerialize())
};

// The implementation type names of the configurable services.
struct ServicesConfig {
  std::string assetsServiceType;
  std::string advertsServiceType;
  std::string audioServiceType;
  std::string dataServiceType;
  std::string localizationServiceType;
  std::string loggerConfiguratorServiceType;
  std::string pluginsServiceType;
  std::string stateServiceType;
  std::string storeServiceType;
  std::string dateTimeServiceType;

  QUORVEX_JSON_RECORD(ServicesConfig, Field("assetsServiceType", &ServicesConfig::assetsServiceType),
                      Field("advertsServiceType", &ServicesConfig::advertsServiceType),
                      Field("audioServiceType", &ServicesConfig::audioServiceType),
                      Field("dataServiceType", &ServicesConfig::dataServiceType),
                      Field("localizationServiceType", &ServicesConfig::localizationServiceType),
                      Field("loggerConfiguratorServiceType", &ServicesConfig::loggerConfiguratorServiceType),
                      Field("pluginsServiceType", &ServicesConfig::pluginsServiceType),
                      Field("stateServiceType", &ServicesConfig::stateServiceType),
                      Field("storeServiceType", &ServicesConfig::storeServiceType),
                      Field("dateTimeServiceType", &ServicesConfig::dateTimeServiceType))
};

// "servicesFacade": how the service core starts.
struct ServicesFacadeConfigNode : ConfigNode {
  static constexpr const char* kKey = "servicesFacade";
  static constexpr const char* kServicesConfigPath = "servicesFacade/servicesConfig";

  bool initializeCoreAutomatically = false;
  std::string remoteConfigHandlerTypeName;
  bool waitForRemoteConfig = false;
  ServicesConfig servicesConfig;
  std::vector<std::string> ignoredInitializationFailureTypes;

  QUORVEX_JSON_DERIVED_RECORD(ServicesFacadeConfigNode, ConfigNode,
                              Field("initializeCoreAutomatically",
                                    &ServicesFacadeConfigNode::initializeCoreAutomatically),
                              Field("remoteConfigHandlerTypeName",
                                    &ServicesFacadeConfigNode::remoteConfigHandlerTypeName),
                              Field("waitForRemoteConfig", &ServicesFacadeConfigNode::waitForRemoteConfig),
                              Field("servicesConfig", &ServicesFacadeConfigNode::servicesConfig),
                              Field("ignoredInitializationFailureTypes",
                                    &ServicesFacadeConfigNode::ignoredInitializationFailureTypes))
};

// "diagnostics": whether programming errors are thrown.
struct DiagnosticsConfig : ConfigNode {
  static constexpr const char* kKey = "diagnostics";
  bool throwExceptions = true;
  QUORVEX_JSON_DERIVED_RECORD(DiagnosticsConfig, ConfigNode,
                              Field("throwExceptions", &DiagnosticsConfig::throwExceptions))
};

}  // namespace Quorvex
