/*
 * Loads the metadata node and the device's locale at initialisation, then answers address lookups
 * from the two. Both address getters go through LocalizedEntry, which matches the configured
 * language codes against the culture held by SystemLocaleProvider, and use the node's own address
 * when no entry matches.
 */
#include "framework/metadata/application_metadata_service.h"

#include "engine/app/application.h"
#include "framework/core/core.h"
#include "framework/core/service_registry.h"
#include "framework/logger/log.h"
#include "framework/metadata/system_locale_provider.h"

namespace Quorvex::ApplicationMetadata {

namespace {
// Changes ASCII letters only, so the result does not depend on the C locale as std::tolower would.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}
}  // namespace

// An exact match is required, so an address the publisher has set is kept. A second call returns
// false, because the current default differs from the previous one.
bool ApplicationMetadataConfigNode::UpgradeVersion() {
  if (advertisingAttributionReportEndpoint != kPreviousDefaultAttributionReportEndpoint) return false;
  advertisingAttributionReportEndpoint = kDefaultAttributionReportEndpoint;
  return true;
}

void ApplicationMetadataService::InitializeService() {
  bundleIdentifier_ = engine::Application::identifier();
  configNode_ = Core::Config().GetConfigNode<ApplicationMetadataConfigNode>();
  if (configNode_->UpgradeVersion())
    Log::InfoFormat("'{0}' was upgraded: the attribution report endpoint is now {1}.",
                    ApplicationMetadataConfigNode::kKey, configNode_->advertisingAttributionReportEndpoint);
  SystemLocaleProvider::Initialize();
}

// The result points into the node's vector and is valid only while that vector is unchanged. Both
// sides are lowered: a configured "FR" matches a device set to "fr-CA". With duplicate codes the
// first entry wins.
const LocalizedPrivacyPolicyUrls* ApplicationMetadataService::LocalizedEntry() const {
  if (configNode_->localizedUrls.empty()) return nullptr;
  const std::string language = Lower(SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName());
  for (const auto& entry : configNode_->localizedUrls)
    if (Lower(entry.isoLanguageCode) == language) return &entry;
  return nullptr;
}

std::string ApplicationMetadataService::GetPrivacyPolicyUrl() const {
  const auto* entry = LocalizedEntry();
  return entry ? entry->privacyPolicyUrl : configNode_->privacyPolicyUrl;
}

std::string ApplicationMetadataService::GetTermsOfServiceUrl() const {
  const auto* entry = LocalizedEntry();
  return entry ? entry->termsOfServiceUrl : configNode_->termsOfServiceUrl;
}

void RegisterApplicationMetadataService(ServiceRegistry& registry) {
  registry.RegisterInterface<IApplicationMetadataService>(IApplicationMetadataService::kTypeName);
  registry.RegisterClass<ApplicationMetadataService, IApplicationMetadataService>(
      ApplicationMetadataService::kTypeName);
}

}  // namespace Quorvex::ApplicationMetadata
