#pragma once
// AndroidFirebaseService: IFirebaseService over the native class
// "com.talvex.sdk.firebase.core.Analytics". Initialisation asks the device for the app instance
// identifier (answered to a listener, on the main thread) and applies the analytics consent to
// "setConsent".

#include <memory>
#include <optional>
#include <string>

#include "engine/native/native_object.h"
#include "engine/native/native_proxy.h"
#include "framework/bridges/detail/analytics_consent.h"
#include "framework/bridges/firebase_service.h"
#include "framework/core/core_service.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Quorvex::Firebase {

class AndroidFirebaseService : public CoreService, public IFirebaseService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Firebase.AndroidFirebaseService";
  static constexpr const char* kNativeClass = "com.talvex.sdk.firebase.core.Analytics";
  static constexpr const char* kListenerInterface = "com.talvex.sdk.firebase.core.EngineProxyListener";

  ~AndroidFirebaseService() override;

  void LogEvent(const std::string& eventName) override;
  void LogEvent(const std::string& eventName, const Parameters& parameters) override;
  void LogEventOnce(const std::string& eventName) override;
  void SetConsent(bool hasConsent) override;
  void SetUserId(const std::string& userID) override;
  void SetUserPropertyString(const std::string& name, const std::string& propertyString) override;
  std::string AppInstanceId() const override { return appInstanceId_; }
  void SetAppInstanceId(std::string appInstanceId) override { appInstanceId_ = std::move(appInstanceId); }

 protected:
  void InitializeService() override;
  void DeinitializeService() override;

 private:
  // The native class, or null (with a warning naming `operation`) before initialisation.
  engine::NativeClass* Bound(const char* operation);
  void ReleaseNative();

  std::optional<engine::NativeClass> class_;
  engine::NativeObject instance_;
  std::shared_ptr<engine::NativeProxy> listener_;
  detail::AnalyticsConsentFollower consent_;
  std::string appInstanceId_;
};

void RegisterAndroidFirebaseService(ServiceRegistry& registry);

}  // namespace Quorvex::Firebase
