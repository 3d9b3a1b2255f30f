/*
 * Declares a core service that offers crash-report calls for custom keys, log lines, the user id,
 * exceptions and the collection switch. It owns an optional native class and a consent follower,
 * so a service object can exist while nothing native is bound.
 */
#pragma once
// AndroidFirebaseCrashlyticsService: IFirebaseCrashlyticsService over the native class
// "com.talvex.sdk.firebase.FCrashlytics"; the analytics consent switches the collection.

#include <optional>

#include "engine/native/native_object.h"
#include "framework/bridges/detail/analytics_consent.h"
#include "framework/bridges/firebase_crashlytics_service.h"
#include "framework/core/core_service.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Quorvex::Firebase {

class AndroidFirebaseCrashlyticsService : public CoreService, public IFirebaseCrashlyticsService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Firebase.AndroidFirebaseCrashlyticsService";
  static constexpr const char* kNativeClass = "com.talvex.sdk.firebase.FCrashlytics";

  ~AndroidFirebaseCrashlyticsService() override;

  void SetCustomKey(const std::string& key, const std::string& value) override;
  void SetCustomKey(const std::string& key, bool value) override;
  void SetCustomKey(const std::string& key, int value) override;
  void SetCustomKey(const std::string& key, float value) override;
  void LogMessage(const std::string& message) override;
  void SetUserId(const std::string& identifier) override;
  void LogException(const std::exception& ex) override;
  void SetCrashlyticsCollectionEnabled(bool enabled) override;

 protected:
  void InitializeService() override;
  void DeinitializeService() override;

 private:
  // A template declared without a body, so it can be instantiated only where its definition is
  // visible. The operation name and the native method name are separate arguments.
  template <class... A>
  void Send(const char* operation, const char* method, A&&... args);
  void ReleaseNative();

  std::optional<engine::NativeClass> class_;
  // Declared after class_ and so destroyed before it: the follower's destructor unsubscribes while
  // class_ still exists.
  detail::AnalyticsConsentFollower consent_;
};

void RegisterAndroidFirebaseCrashlyticsService(ServiceRegistry& registry);

}  // namespace Quorvex::Firebase
