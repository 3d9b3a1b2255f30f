#pragma once
// "core_applicationMetadata": the store identifier of the application on the other platform, the
// terms-of-service and privacy-policy addresses and their localised versions.

#include <string>
#include <vector>

#include "framework/core/config_node.h"

namespace Quorvex::ApplicationMetadata {

struct LocalizedPrivacyPolicyUrls {
  // Two-letter language code ("de").
  std::string isoLanguageCode;
  std::string privacyPolicyUrl;
  std::string termsOfServiceUrl;

  QUORVEX_JSON_RECORD(LocalizedPrivacyPolicyUrls,
                      Field("isoLanguageCode", &LocalizedPrivacyPolicyUrls::isoLanguageCode),
                      Field("privacyPolicyUrl", &LocalizedPrivacyPolicyUrls::privacyPolicyUrl),
                      Field("termsOfServiceUrl", &LocalizedPrivacyPolicyUrls::termsOfServiceUrl))
};

struct ApplicationMetadataConfigNode : ConfigNode {
  static constexpr const char* kKey = "core_applicationMetadata";
  // The publisher's attribution report endpoint. Its addresses are configuration: these defaults
  // point at the loopback interface, where a local reference server answers in development.
  static constexpr const char* kDefaultAttributionReportEndpoint = "http://127.0.0.1/attribution/v2/report";
  // The default of earlier versions of the node, replaced on upgrade.
  static constexpr const char* kPreviousDefaultAttributionReportEndpoint =
      "http://127.0.0.1/attribution/report";

  int companyIndex = 0;
  std::string termsOfServiceUrl;
  std::string privacyPolicyUrl;
  std::vector<LocalizedPrivacyPolicyUrls> localizedUrls;
  std::string advertisingAttributionReportEndpoint = kDefaultAttributionReportEndpoint;
  std::string appStoreId;

  // Brings a node written by an earlier version up to date (the previous default endpoint becomes
  // the current one); true when something changed.
  bool UpgradeVersion();

  QUORVEX_JSON_DERIVED_RECORD(ApplicationMetadataConfigNode, ConfigNode,
                              Field("companyIndex", &ApplicationMetadataConfigNode::companyIndex),
                              Field("termsOfServiceUrl", &ApplicationMetadataConfigNode::termsOfServiceUrl),
                              Field("privacyPolicyUrl", &ApplicationMetadataConfigNode::privacyPolicyUrl),
                              Field("localizedUrls", &ApplicationMetadataConfigNode::localizedUrls),
                              Field("advertisingAttributionReportEndpoint",
                                    &ApplicationMetadataConfigNode::advertisingAttributionReportEndpoint),
                              Field("appStoreId", &ApplicationMetadataConfigNode::appStoreId))
};

}  // namespace Quorvex::ApplicationMetadata
