/*
 * Picks one identifier provider when the service is constructed and forwards each status request
 * to it. Failing to get a provider is logged and leaves the service usable, but its requests then
 * yield null. The registration function puts the Android provider and the service class in place.
 */
#include "framework/metadata/advertisements_service.h"

#include "engine/random/random.h"
#include "framework/core/service_registry.h"
#include "framework/logger/log.h"
#include "framework/metadata/android_advertising_identifier_status_provider.h"

namespace Quorvex::Advertisements {

AdvertisementsConfigNode::AdvertisementsConfigNode()
    : editorAdvertisementIdentifierStatus(engine::PublisherRandom::Uuid(), "", true) {}

AdvertisementsService::AdvertisementsService() {
  auto implementations = AdvertisingIdentifierStatusProvider::Implementations();
  if (implementations.empty()) {
    Log::Error("Unable to create AdvertisingIdentifierStatusProvider. Implementation not found.");
    return;
  }
  const auto& first = implementations.front();
  try {
    // An empty factory, a factory returning null and a std::exception all end with no provider,
    // and share the error message below.
    provider_ = first.create ? first.create() : nullptr;
  } catch (const std::exception&) {
    provider_.reset();
  }
  if (!provider_)
    Log::ErrorFormat(
        "Failed to create AdvertisingIdentifierStatusProvider. Could not create instance of type {0}.",
        first.typeName);
}

engine::Task<AdvertisingIdentifierStatusPtr> AdvertisementsService::GetAdvertisingIdentifierStatusAsync() {
  if (!provider_) {
    Log::Error(
        "Cannot perform GetAdvertisingIdentifierStatusAsync. Advertising identifier status provider does not "
        "exist.");
    // The task completes normally with null instead of failing, so callers must check the result.
    return engine::Task<AdvertisingIdentifierStatusPtr>::FromResult(nullptr);
  }
  return provider_->GetAdvertisingIdentifierStatus();
}

void RegisterAdvertisementsService(ServiceRegistry& registry) {
  // Must run before the service is constructed, because the constructor reads the list once. A
  // provider registered earlier under another name would be preferred.
  AdvertisingIdentifierStatusProvider::RegisterImplementation(
      AndroidAdvertisingIdentifierStatusProvider::kTypeName,
      [] { return std::make_unique<AndroidAdvertisingIdentifierStatusProvider>(); });
  registry.RegisterInterface<IAdvertisementsService>(IAdvertisementsService::kTypeName);
  registry.RegisterClass<AdvertisementsService, IAdvertisementsService>(AdvertisementsService::kTypeName);
}

}  // namespace Quorvex::Advertisements
