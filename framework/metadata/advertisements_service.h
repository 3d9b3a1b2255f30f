#pragma once
// AdvertisementsService: the device's advertising identifier through the platform's
// AdvertisingIdentifierStatusProvider (the first implementation registered).

#include <memory>

#include "engine/task/task.h"
#include "framework/core/config_node.h"
#include "framework/core/core_service.h"
#include "framework/metadata/advertising_identifier_status.h"
#include "framework/metadata/advertising_identifier_status_provider.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Quorvex::Advertisements {

// "ads": the status the editor answers with (a fresh random identifier). This build is not the
// editor and does not consult it.
struct AdvertisementsConfigNode : ConfigNode {
  static constexpr const char* kKey = "ads";
  AdvertisingIdentifierStatus editorAdvertisementIdentifierStatus;
  AdvertisementsConfigNode();

  QUORVEX_JSON_DERIVED_RECORD(AdvertisementsConfigNode, ConfigNode,
                              Field("editorAdvertisementIdentifierStatus",
                                    &AdvertisementsConfigNode::editorAdvertisementIdentifierStatus))
};

class IAdvertisementsService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Advertisements.IAdvertisementsService";
  // The device's status; null without a provider.
  virtual engine::Task<AdvertisingIdentifierStatusPtr> GetAdvertisingIdentifierStatusAsync() = 0;
};

class AdvertisementsService : public CoreService, public IAdvertisementsService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Advertisements.AdvertisementsService";

  // Makes the provider.
  AdvertisementsService();
  engine::Task<AdvertisingIdentifierStatusPtr> GetAdvertisingIdentifierStatusAsync() override;
  AdvertisingIdentifierStatusProvider* provider() const { return provider_.get(); }

 protected:
  void InitializeService() override {}

 private:
  std::unique_ptr<AdvertisingIdentifierStatusProvider> provider_;
};

void RegisterAdvertisementsService(ServiceRegistry& registry);

}  // namespace Quorvex::Advertisements
