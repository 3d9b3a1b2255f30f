/*
 * Looks up a policy page address from the metadata service if there is one, otherwise from the
 * configuration node, and passes it through one shared check that turns an empty address into a
 * logged "none".
 */
#include "game/overlay/studio_site.h"

#include "engine/core/log.h"
#include "framework/core/core.h"
#include "framework/metadata/application_metadata_service.h"

namespace {

using Quorvex::ApplicationMetadata::ApplicationMetadataConfigNode;
using Quorvex::ApplicationMetadata::IApplicationMetadataService;

// The field name only serves the message, which then names the exact setting, such as the key
// followed by "/privacyPolicyUrl".
std::optional<std::string> Page(std::string url, const char* field) {
  if (url.empty()) {
    engine::Debug::LogError(std::string("The studio's page is not configured: ") +
                            ApplicationMetadataConfigNode::kKey + "/" + field + " is empty");
    return std::nullopt;
  }
  return url;
}

}  // namespace

std::optional<std::string> StudioSite::TermsOfService() {
  // The service resolves the device's language; before the framework has started, the node's own address.
  if (auto metadata = Quorvex::Core::GetService<IApplicationMetadataService>())
    return Page(metadata->GetTermsOfServiceUrl(), "termsOfServiceUrl");
  return Page(Quorvex::Core::Config().GetConfigNode<ApplicationMetadataConfigNode>()->termsOfServiceUrl,
              "termsOfServiceUrl");
}

// Once the service exists its answer is final: an empty address from it gives none and does not
// fall back to the node.
std::optional<std::string> StudioSite::PrivacyPolicy() {
  if (auto metadata = Quorvex::Core::GetService<IApplicationMetadataService>())
    return Page(metadata->GetPrivacyPolicyUrl(), "privacyPolicyUrl");
  return Page(Quorvex::Core::Config().GetConfigNode<ApplicationMetadataConfigNode>()->privacyPolicyUrl,
              "privacyPolicyUrl");
}
