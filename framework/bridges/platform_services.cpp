/*
 * Fills the given registry by calling each service's own registration function, so this list
 * decides only which ones take part.
 */
#include "framework/bridges/platform_services.h"

#include "framework/bridges/android_firebase_crashlytics_service.h"
#include "framework/bridges/android_firebase_remote_config_service.h"
#include "framework/bridges/android_firebase_service.h"
#include "framework/consent/consent_service.h"
#include "framework/metadata/advertisements_service.h"
#include "framework/metadata/application_metadata_service.h"

namespace Quorvex {

void RegisterPlatformServices(ServiceRegistry& registry) {
  // Adds the interface alone, with no class behind it; the device bridges code against that
  // contract.
  Privacy::RegisterConsentContract(registry);
  ApplicationMetadata::RegisterApplicationMetadataService(registry);
  Advertisements::RegisterAdvertisementsService(registry);
  Firebase::RegisterAndroidFirebaseService(registry);
  Firebase::RegisterAndroidFirebaseCrashlyticsService(registry);
  Firebase::RegisterAndroidFirebaseRemoteConfigService(registry);
}

}  // namespace Quorvex
