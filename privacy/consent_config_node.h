#pragma once
// "consent": which view answers which consent types, the management view and the status store.
//
//   "consent": {
//     "consentTypeViewConfigurations": [
//       {"consentType": 23, "consentViewTypeName": "Quorvex.Privacy.PrivacyPolicyView",
//        "askForConsentAutomatically": true}],
//     "consentManagementViewTypeName": "",
//     "consentStatusDataTypeName": "Quorvex.Privacy.PlayerPrefsConsentStatusData"}
//
// Types are full dotted names, resolved through the framework's type registry. Consent types are
// numbers (bit masks of ConsentType).

#include <optional>
#include <string>
#include <vector>

#include "framework/consent/consent_status.h"
#include "framework/consent/consent_type.h"
#include "framework/core/config_node.h"

namespace Quorvex::Privacy::Configuration {

struct ConsentTypeViewConfiguration {
  // A single type or a mask.
  ConsentType consentType = ConsentType::None;
  std::string consentViewTypeName;
  bool askForConsentAutomatically = false;

  QUORVEX_JSON_RECORD(ConsentTypeViewConfiguration,
                      Field("consentType", &ConsentTypeViewConfiguration::consentType),
                      Field("consentViewTypeName", &ConsentTypeViewConfiguration::consentViewTypeName),
                      Field("askForConsentAutomatically",
                            &ConsentTypeViewConfiguration::askForConsentAutomatically))
};

struct ConsentConfigNode : ConfigNode {
  static constexpr const char* kKey = "consent";
  static constexpr const char* kDefaultAssetName = "Consent Config Node";

  // None when the configuration has no list: the automatic ask then considers every type.
  std::optional<std::vector<ConsentTypeViewConfiguration>> consentTypeViewConfigurations;
  std::string consentManagementViewTypeName;
  std::string consentStatusDataTypeName;
  // Part of the node's format; this program does not consult them.
  bool maskAdvertisingIdentifierValueWhenNotRequired = true;
  ConsentStatus editorAdvertisingIdentifierConsentStatus = ConsentStatus::Granted;

  QUORVEX_JSON_DERIVED_RECORD(
      ConsentConfigNode, ConfigNode,
      Field("consentTypeViewConfigurations", &ConsentConfigNode::consentTypeViewConfigurations),
      Field("consentManagementViewTypeName", &ConsentConfigNode::consentManagementViewTypeName),
      Field("consentStatusDataTypeName", &ConsentConfigNode::consentStatusDataTypeName),
      Field("maskAdvertisingIdentifierValueWhenNotRequired",
            &ConsentConfigNode::maskAdvertisingIdentifierValueWhenNotRequired),
      Field("editorAdvertisingIdentifierConsentStatus",
            &ConsentConfigNode::editorAdvertisingIdentifierConsentStatus))
};

}  // namespace Quorvex::Privacy::Configuration
