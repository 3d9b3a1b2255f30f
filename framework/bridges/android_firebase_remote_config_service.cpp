/*
 * Turns the device's remote configuration into a dictionary and three events. InitializeService
 * hands a listener to the native instance and asks it to initialise; the answers arrive later, and
 * only then does initialized_ become true. A successful fetch is read whole into a local
 * dictionary before it replaces remoteConfig_, and a failed one leaves remoteConfig_ alone.
 * ReleaseNative undoes the setup from the destructor, from shutdown and from a failed start.
 */
#include "framework/bridges/android_firebase_remote_config_service.h"

#include <stdexcept>

#include "framework/core/exceptions.h"
#include "framework/core/service_registry.h"
#include "framework/logger/log.h"

namespace Quorvex::Firebase {

namespace {
constexpr const char* kShortName = "AndroidFirebaseRemoteConfigService";
void Trace(const char* step) { Log::InfoFormat("{0} {1}.", kShortName, step); }
}  // namespace

AndroidFirebaseRemoteConfigService::~AndroidFirebaseRemoteConfigService() { ReleaseNative(); }

void AndroidFirebaseRemoteConfigService::InitializeService() {
  try {
    engine::NativeClass cls(kNativeClass);
    instance_ = cls.CallStatic<engine::NativeObject>("getInstance");
    listener_ = engine::NativeProxy::Create(kListenerInterface, engine::NativeProxy::Delivery::MainThread);
    // The three handlers capture this, so the listener must be disconnected before the service
    // goes away; ReleaseNative does that.
    listener_->On("OnInitializeSucceeded", [this](const engine::NativeArgs&) { OnInitializeSucceeded(); });
    listener_->On("OnFetchSucceeded", [this](const engine::NativeArgs&) { OnFetchSucceeded(); });
    listener_->On("OnFetchFailed", [this](const engine::NativeArgs&) { OnFetchFailed(); });
    // The listener is set before initialize is called, so that the answer has somewhere to arrive.
    instance_.Call("setEngineProxyListener", listener_);
    instance_.Call("initialize", kMinimumFetchIntervalSeconds);
  } catch (...) {
    ReleaseNative();
    throw;
  }
}

void AndroidFirebaseRemoteConfigService::DeinitializeService() {
  // Only the flag is reset here; remoteConfig_ keeps the values of the last successful fetch.
  initialized_ = false;
  ReleaseNative();
}

void AndroidFirebaseRemoteConfigService::ReleaseNative() {
  // The device was handed this same proxy, so dropping the reference alone might not end its
  // callbacks; it is disconnected first. The null check lets this run again, or after a start that
  // failed before the listener existed.
  if (listener_) listener_->Disconnect();
  listener_.reset();
  instance_.Release();
}

void AndroidFirebaseRemoteConfigService::OnInitializeSucceeded() {
  // Set before the event is raised, so that a subscriber asking IsRemoteConfigInitialized already
  // gets true.
  initialized_ = true;
  Trace("OnFirebaseRemoteConfigInitializedSuccessful");
  FirebaseRemoteConfigInitializedSuccessful.Raise();
}

void AndroidFirebaseRemoteConfigService::FetchRemoteConfig() {
  Trace("FetchRemoteConfig");
  // Tests the handle, not initialized_: a fetch may be sent before the device has reported its
  // initialisation, but not before InitializeService or after shutdown.
  if (instance_.IsNull()) {
    Log::WarningFormat("{0} is not initialized; {1} is ignored.", kShortName, "FetchRemoteConfig");
    return;
  }
  instance_.Call("fetch");
}

AndroidFirebaseRemoteConfigService::Dictionary AndroidFirebaseRemoteConfigService::GetRemoteConfigData() {
  Trace("GetRemoteConfigData");
  // Handles are scoped: a failure part-way (a missing field, a bad index) still releases the
  // entry in hand and the list.
  engine::NativeObject list = instance_.Call<engine::NativeObject>("getRemoteConfigs");
  if (list.IsNull()) throw std::runtime_error("getRemoteConfigs answered no list");
  const int size = list.Call<int>("size");
  Dictionary values;
  for (int i = 0; i < size; ++i) {
    engine::NativeObject entry = list.Call<engine::NativeObject>("get", i);
    if (entry.IsNull()) throw std::runtime_error("entry " + std::to_string(i) + " is null");
    std::string key = entry.Get<std::string>("key");
    std::string value = entry.Get<std::string>("value");
    // Released before the next entry is fetched, so the loop holds one entry handle at a time
    // however long the list is.
    entry.Release();
    // emplace does not overwrite: with b=2 stored, a second b=3 gives false and the whole read
    // fails. The key is copied, not moved, because the message still needs it.
    if (!values.emplace(key, std::move(value)).second)
      throw std::runtime_error("the key '" + key + "' occurs twice");
  }
  list.Release();
  return values;
}

void AndroidFirebaseRemoteConfigService::OnFetchSucceeded() {
  Trace("OnFetchSucceeded");
  Dictionary values;
  try {
    values = GetRemoteConfigData();
  } catch (const std::exception& e) {
    // The previous values stay; callers hear of a failed load instead of waiting for one.
    Log::ErrorFormat("{0} could not read the fetched remote configuration: {1}", kShortName, e.what());
    // Called directly, so a success answer that cannot be read raises the failed event once and
    // never the succeeded one.
    OnFetchFailed();
    return;
  }
  // Replaces the dictionary and does not merge: after a, b, c, a fetch of c and d leaves just c
  // and d.
  remoteConfig_ = std::move(values);
  Trace("OnFirebaseRemoteConfigFetchedSuccessful");
  RemoteConfigLoadingSucceeded.Raise(remoteConfig_);
}

void AndroidFirebaseRemoteConfigService::OnFetchFailed() {
  Trace("OnFirebaseRemoteConfigFetchFailed");
  RemoteConfigLoadingFailed.Raise();
}

void RegisterAndroidFirebaseRemoteConfigService(ServiceRegistry& registry) {
  registry.RegisterInterface<IFirebaseRemoteConfigService>(IFirebaseRemoteConfigService::kTypeName);
  registry
      .RegisterClass<AndroidFirebaseRemoteConfigService, IFirebaseRemoteConfigService>(
          AndroidFirebaseRemoteConfigService::kTypeName)
      .InitializeAfter({"Quorvex.Privacy.IConsentService"});
}

}  // namespace Quorvex::Firebase
