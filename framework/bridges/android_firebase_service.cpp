/*
 * Passes analytics events, user data and consent to static methods of a native class, and receives
 * the app instance identifier through a listener. InitializeService binds the class, sets the
 * listener, asks for the identifier and starts following the consent, in that order. The outgoing
 * calls go through Bound, which turns them into a warning while no class is bound. ReleaseNative
 * takes everything down and serves the failed start, shutdown and the destructor alike.
 */
#include "framework/bridges/android_firebase_service.h"

#include <cstdint>
#include <string_view>

#include "engine/settings/stored_settings.h"
#include "framework/core/core.h"
#include "framework/core/service_registry.h"
#include "framework/logger/log.h"

namespace Quorvex::Firebase {

namespace {
constexpr const char* kShortName = "AndroidFirebaseService";

// Puts one parameter with the put of its type; false for a type the bundle does not take.
bool Put(engine::NativeBundle& bundle, const std::string& key, const std::any& value) {
  // The match is on the exact stored type, with no conversion: an unsigned 7u is refused although
  // it would fit an int. A literal such as "text" is held as const char*, and a null one is put as
  // an empty string. long long has its own branch because std::int64_t may be long, which is a
  // different type of the same width.
  const std::type_info& type = value.type();
  if (type == typeid(bool))
    bundle.PutBoolean(key, std::any_cast<bool>(value));
  else if (type == typeid(std::int32_t))
    bundle.PutInt(key, std::any_cast<std::int32_t>(value));
  else if (type == typeid(std::int64_t))
    bundle.PutLong(key, std::any_cast<std::int64_t>(value));
  else if (type == typeid(long long))
    bundle.PutLong(key, static_cast<std::int64_t>(std::any_cast<long long>(value)));
  else if (type == typeid(float))
    bundle.PutFloat(key, std::any_cast<float>(value));
  else if (type == typeid(double))
    bundle.PutDouble(key, std::any_cast<double>(value));
  else if (type == typeid(std::string))
    bundle.PutString(key, std::any_cast<const std::string&>(value));
  else if (type == typeid(const char*))
    bundle.PutString(key, std::any_cast<const char*>(value) ? std::any_cast<const char*>(value) : "");
  else if (type == typeid(std::string_view))
    bundle.PutString(key, std::string(std::any_cast<std::string_view>(value)));
  else
    return false;
  return true;
}
}  // namespace

AndroidFirebaseService::~AndroidFirebaseService() { ReleaseNative(); }

void AndroidFirebaseService::InitializeService() {
  try {
    class_.emplace(kNativeClass);
    instance_ = class_->CallStatic<engine::NativeObject>("getInstance");
    // The identifier is stored in the service the facade hands out, on the main thread.
    listener_ = engine::NativeProxy::Create(kListenerInterface, engine::NativeProxy::Delivery::MainThread);
    // Captures nothing and looks the service up when the answer comes; if there is none by then,
    // the identifier is dropped.
    listener_->On("AppInstanceIdReceived", [](const engine::NativeArgs& args) {
      if (auto service = Core::GetService<IFirebaseService>()) service->SetAppInstanceId(args.String(0));
    });
    // The listener must be in place before the identifier is requested, or the answer could find
    // no receiver.
    instance_.Call("setEngineProxyListener", listener_);
    instance_.Call("getAppInstanceId");
    // Comes last because Start may call SetConsent at once, when the consent is already decided,
    // and that needs class_ to be bound.
    consent_.Start(kShortName, [this](bool granted) { SetConsent(granted); });
  } catch (...) {
    // A failed start holds no native handle.
    ReleaseNative();
    throw;
  }
}

void AndroidFirebaseService::DeinitializeService() { ReleaseNative(); }

void AndroidFirebaseService::ReleaseNative() {
  // The consent subscription calls back into this object, so it is stopped before the handles it
  // would use are released. Each step tolerates a part that was never set up.
  consent_.Stop();
  if (listener_) listener_->Disconnect();
  listener_.reset();
  instance_.Release();
  if (class_) class_->Release();
  class_.reset();
}

engine::NativeClass* AndroidFirebaseService::Bound(const char* operation) {
  if (class_) return &*class_;
  Log::WarningFormat("{0} is not initialized; {1} is ignored.", kShortName, operation);
  return nullptr;
}

void AndroidFirebaseService::LogEvent(const std::string& eventName) {
  if (auto* c = Bound("LogEvent")) c->CallStatic("logEvent", eventName);
}

void AndroidFirebaseService::LogEvent(const std::string& eventName, const Parameters& parameters) {
  auto* c = Bound("LogEvent");
  if (!c) return;
  // A refused parameter costs only itself: the event is still sent with the rest, even if the
  // bundle ends up empty.
  engine::NativeBundle bundle;
  for (const auto& [key, value] : parameters)
    if (!Put(bundle, key, value))
      Log::WarningFormat("{0}: parameter '{1}' of event '{2}' has a type analytics does not take; left out.",
                         kShortName, key, eventName);
  c->CallStatic("logEvent", eventName, bundle);
}

void AndroidFirebaseService::LogEventOnce(const std::string& eventName) {
  // The stored mark is per event name: "first_open" gives the key "event_first_open_tracked". It
  // lives in the settings, so it outlasts this object.
  const std::string key = "event_" + eventName + "_tracked";
  if (engine::StoredSettings::GetInt(key) != 0) return;
  // Marked as tracked only when it can really be sent.
  if (!Bound("LogEventOnce")) return;
  // Written before the send, so an event is sent at most once: if the native call throws, the mark
  // stays and the event is not tried again.
  engine::StoredSettings::SetInt(key, 1);
  LogEvent(eventName);
}

void AndroidFirebaseService::SetConsent(bool hasConsent) {
  if (auto* c = Bound("SetConsent")) c->CallStatic("setConsent", hasConsent);
}

void AndroidFirebaseService::SetUserId(const std::string& userID) {
  if (auto* c = Bound("SetUserId")) c->CallStatic("setUserId", userID);
}

void AndroidFirebaseService::SetUserPropertyString(const std::string& name,
                                                   const std::string& propertyString) {
  if (auto* c = Bound("SetUserPropertyString")) c->CallStatic("setUserProperty", name, propertyString);
}

void RegisterAndroidFirebaseService(ServiceRegistry& registry) {
  registry.RegisterInterface<IFirebaseService>(IFirebaseService::kTypeName);
  // InitializeService reads the current consent through the follower, so the consent service has
  // to be started before this one.
  registry.RegisterClass<AndroidFirebaseService, IFirebaseService>(AndroidFirebaseService::kTypeName)
      .InitializeAfter({"Quorvex.Privacy.IConsentService"});
}

}  // namespace Quorvex::Firebase
