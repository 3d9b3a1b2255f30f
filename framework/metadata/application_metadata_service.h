#pragma once
// ApplicationMetadataService: the application's store identifier and its localised
// privacy-policy and terms-of-service addresses. Its initialisation also reads the device's
// locale (SystemLocaleProvider::Initialize).

#include <memory>
#include <string>

#include "framework/core/core_service.h"
#include "framework/metadata/application_metadata_config_node.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Quorvex::ApplicationMetadata {

class IApplicationMetadataService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.ApplicationMetadata.IApplicationMetadataService";

  // The application's bundle identifier.
  virtual std::string StoreApplicationIdentifier() const = 0;
  // The address for the device's language, else the node's.
  virtual std::string GetPrivacyPolicyUrl() const = 0;
  virtual std::string GetTermsOfServiceUrl() const = 0;
  // The node read at initialisation (a default one before).
  virtual std::shared_ptr<const ApplicationMetadataConfigNode> ConfigNode() const = 0;
};

class ApplicationMetadataService : public CoreService, public IApplicationMetadataService {
 public:
  static constexpr const char* kTypeName = "Quorvex.ApplicationMetadata.ApplicationMetadataService";

  std::string StoreApplicationIdentifier() const override { return bundleIdentifier_; }
  std::string GetPrivacyPolicyUrl() const override;
  std::string GetTermsOfServiceUrl() const override;
  std::shared_ptr<const ApplicationMetadataConfigNode> ConfigNode() const override { return configNode_; }

 protected:
  void InitializeService() override;

 private:
  // The entry for the device's language, or null.
  const LocalizedPrivacyPolicyUrls* LocalizedEntry() const;

  std::string bundleIdentifier_;
  std::shared_ptr<ApplicationMetadataConfigNode> configNode_ =
      std::make_shared<ApplicationMetadataConfigNode>();
};

void RegisterApplicationMetadataService(ServiceRegistry& registry);

}  // namespace Quorvex::ApplicationMetadata
