/*
 * Receives two text messages from the native side, keeps each value in a static string and raises
 * an event when the token arrives. The constructor binds the handlers to their message names.
 * RequestFirebaseAuthToken only starts the native call and returns nothing; the token comes in
 * later through its message handler.
 */
#include "sdk/analytics/firebase_manager.h"

#include "engine/core/static_reset.h"
#include "engine/native/native_object.h"
#include "framework/logger/log.h"

namespace Talvex::Zeph {

namespace {
engine::StaticReset resetFirebaseManager([] {
  FirebaseManager::AppInstanceId.clear();
  FirebaseManager::FirebaseInstallationAuthToken.clear();
  FirebaseManager::FirebaseAuthTokenReceived.Clear();
});
}  // namespace

FirebaseManager::FirebaseManager() {
  RegisterMessageHandler("AppInstanceIdReceived", [this](const std::string& v) { AppInstanceIdReceived(v); });
  RegisterMessageHandler("FirebaseInstallationAuthTokenReceived",
                         [this](const std::string& v) { FirebaseInstallationAuthTokenReceived(v); });
}

void FirebaseManager::AppInstanceIdReceived(const std::string& value) { AppInstanceId = value; }

void FirebaseManager::FirebaseInstallationAuthTokenReceived(const std::string& value) {
  // Stored before the event is raised, so a subscriber that reads the static field already finds
  // the new token.
  FirebaseInstallationAuthToken = value;
  FirebaseAuthTokenReceived.Raise(value);
}

void FirebaseManager::RequestFirebaseAuthToken() {
  try {
    engine::NativeClass analytics(kAnalyticsClass);
    analytics.CallStatic("getFirebaseInstallationAuthToken");
  } catch (const std::exception& e) {
    Quorvex::Log::Warning(
        std::string("FirebaseManager :: the installation auth token cannot be asked for: ") + e.what());
  }
}

}  // namespace Talvex::Zeph
