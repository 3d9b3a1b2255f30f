/*
 * Passes keys, messages, user ids and exceptions to static methods of a native class, held in
 * class_ from initialization to release. Calls go through Send, which drops them with a warning
 * while class_ is empty. The consent callback switches collection on or off by the same route.
 */
#include "framework/bridges/android_firebase_crashlytics_service.h"

#include "framework/core/exceptions.h"
#include "framework/core/service_registry.h"
#include "framework/logger/log.h"

namespace Quorvex::Firebase {

namespace {
constexpr const char* kShortName = "AndroidFirebaseCrashlyticsService";
}

// Covers a service destroyed without DeinitializeService; after that call class_ is already empty.
AndroidFirebaseCrashlyticsService::~AndroidFirebaseCrashlyticsService() { ReleaseNative(); }

void AndroidFirebaseCrashlyticsService::InitializeService() {
  try {
    // The class is bound before consent starts, because a consent answer goes straight to Send and
    // would be dropped if class_ were empty.
    class_.emplace(kNativeClass);
    class_->Bind();
    consent_.Start(kShortName, [this](bool granted) { SetCrashlyticsCollectionEnabled(granted); });
  } catch (...) {
    // Undoes a half-finished start, so later calls are ignored with a warning, while the caller
    // still gets the exception.
    ReleaseNative();
    throw;
  }
}

void AndroidFirebaseCrashlyticsService::DeinitializeService() { ReleaseNative(); }

void AndroidFirebaseCrashlyticsService::ReleaseNative() {
  // Takes things down in the reverse of the set-up order: consent stops while class_ still exists.
  consent_.Stop();
  if (class_) class_->Release();
  class_.reset();
}

// operation is the name shown in the warning, method the native one that is called. The arguments
// are forwarded with their own types, so each SetCustomKey overload passes on its string, bool,
// int or float unchanged.
template <class... A>
void AndroidFirebaseCrashlyticsService::Send(const char* operation, const char* method, A&&... args) {
  if (!class_) {
    Log::WarningFormat("{0} is not initialized; {1} is ignored.", kShortName, operation);
    return;
  }
  class_->CallStatic(method, std::forward<A>(args)...);
}

void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, const std::string& value) {
  Send("SetCustomKey", "setCustomKey", key, value);
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, bool value) {
  Send("SetCustomKey", "setCustomKey", key, value);
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, int value) {
  Send("SetCustomKey", "setCustomKey", key, value);
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, float value) {
  Send("SetCustomKey", "setCustomKey", key, value);
}
void AndroidFirebaseCrashlyticsService::LogMessage(const std::string& message) {
  Send("LogMessage", "logMessage", message);
}
void AndroidFirebaseCrashlyticsService::SetUserId(const std::string& identifier) {
  Send("SetUserId", "setUserId", identifier);
}
// The native side gets one string, the type name, a colon and what(), not an exception object.
void AndroidFirebaseCrashlyticsService::LogException(const std::exception& ex) {
  Send("LogException", "logException", ExceptionTypeName(ex) + ": " + ex.what());
}
void AndroidFirebaseCrashlyticsService::SetCrashlyticsCollectionEnabled(bool enabled) {
  Send("SetCrashlyticsCollectionEnabled", "setCrashlyticsCollectionEnabled", enabled);
}

// The consent service must be initialized first, since InitializeService starts listening for
// consent.
void RegisterAndroidFirebaseCrashlyticsService(ServiceRegistry& registry) {
  registry.RegisterInterface<IFirebaseCrashlyticsService>(IFirebaseCrashlyticsService::kTypeName);
  registry
      .RegisterClass<AndroidFirebaseCrashlyticsService, IFirebaseCrashlyticsService>(
          AndroidFirebaseCrashlyticsService::kTypeName)
      .InitializeAfter({"Quorvex.Privacy.IConsentService"});
}

}  // namespace Quorvex::Firebase
