/*
 * Drives the native remote-configuration object and keeps the values it delivers in a map.
 * InitializeWithInterval obtains the native object and names this component's game object as the
 * receiver; from then on outcomes arrive as messages. A success message reads the native list,
 * while ConfigJsonReceiver takes the values from its own text. Both paths end in ReportSuccess or
 * ReportFailedFetch, which set the static flags before raising an event. The static operations
 * work on the registered instance and do nothing without one.
 */
#include "sdk/firebase_remote_config.h"

#include <exception>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/static_reset.h"
#include "framework/json/json.h"
#include "framework/logger/log.h"
#include "sdk/android_utils.h"

namespace Talvex::Zeph {

using Quorvex::Log;

FirebaseRemoteConfig* FirebaseRemoteConfig::instance = nullptr;
bool FirebaseRemoteConfig::FirebaseConfigInitialized = false;
bool FirebaseRemoteConfig::ready_ = false;
bool FirebaseRemoteConfig::fetched_ = false;

namespace {
engine::StaticReset resetRemoteConfig([] {
  FirebaseRemoteConfig::instance = nullptr;
  FirebaseRemoteConfig::FirebaseConfigInitialized = false;
  // The two flags are private, so this free lambda has to clear them through the public function.
  FirebaseRemoteConfig::ResetFlags();
  FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent.Clear();
  FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent.Clear();
  FirebaseRemoteConfig::FirebaseRemoteConfigForceFetchedSuccessfulEvent.Clear();
  FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent.Clear();
});
}  // namespace

FirebaseRemoteConfig::FirebaseRemoteConfig() {
  // The component created last becomes the one the static operations use.
  instance = this;
  RegisterMessageHandler("OnInitializeSucceeded", [this](const std::string&) { OnInitializeSucceeded(); });
  RegisterMessageHandler("ConfigInitialized", [this](const std::string& t) { ConfigInitialized(t); });
  RegisterMessageHandler("OnInitializeFailed", [this](const std::string&) { OnInitializeFailed(); });
  RegisterMessageHandler("OnFetchFailed", [this](const std::string&) { OnFetchFailed(); });
  RegisterMessageHandler("ConfigLoadFailed", [this](const std::string& t) { ConfigLoadFailed(t); });
  RegisterMessageHandler("OnFetchSucceeded", [this](const std::string&) { OnFetchSucceeded(); });
  RegisterMessageHandler("OnForceFetchSucceeded", [this](const std::string&) { OnForceFetchSucceeded(); });
  RegisterMessageHandler("ConfigJsonReceiver", [this](const std::string& t) { ConfigJsonReceiver(t); });
}

FirebaseRemoteConfig::~FirebaseRemoteConfig() {
  // A newer component may have registered itself meanwhile; destroying an older one must not
  // unregister it.
  if (instance == this) instance = nullptr;
}

void FirebaseRemoteConfig::Initialize() {
  // Set even when no component is registered or the native start fails, so it records the call and
  // not its success. TestMode does not set it.
  FirebaseConfigInitialized = true;
  if (instance) instance->InitializeWithInterval(kFetchIntervalSeconds);
}

void FirebaseRemoteConfig::TestMode() {
  if (instance) instance->InitializeWithInterval(kTestModeFetchIntervalSeconds);
}

void FirebaseRemoteConfig::FetchFirebaseRemoteConfig() {
  if (instance) instance->FetchRemoteConfig();
}

std::string FirebaseRemoteConfig::GetValueForKey(const std::string& key) {
  if (!instance) return {};
  auto it = instance->remoteConfigs_.find(key);
  return it == instance->remoteConfigs_.end() ? std::string() : it->second;
}

void FirebaseRemoteConfig::InitializeWithInterval(int minimumFetchIntervalSeconds) {
  // Leaves before any native remote-configuration call, so remoteConfigJava_ stays null and later
  // fetches do nothing.
  if (AndroidUtils::IsHmsOnly()) return;
  if (!engine::NativeClass::Exists(kNativeClass)) {
    Log::ErrorFormat("Firebase Remote Config failed to load {0} class", kNativeClass);
    return;
  }
  try {
    engine::NativeClass remoteConfigClass(kNativeClass);
    remoteConfigJava_ = remoteConfigClass.CallStatic<engine::NativeObject>("getInstance");
    if (!remoteConfigJava_) {
      Log::ErrorFormat("Firebase Remote Config failed to load {0} class", kNativeClass);
      return;
    }
    // The native side answers by messages to this object.
    remoteConfigJava_.Call("setMessageReceiver", gameObject().name());
    // Comes after setMessageReceiver, so that the receiver is already known when the native side
    // has an outcome to report.
    remoteConfigJava_.Call("initialize", minimumFetchIntervalSeconds);
  } catch (const std::exception& e) {
    Log::Error(std::string("Firebase Remote Config initialisation failed: ") + e.what());
  }
}

void FirebaseRemoteConfig::FetchRemoteConfig() {
  // The handle is null until an initialisation has obtained the native object, so a fetch before
  // that is silently ignored.
  if (AndroidUtils::IsHmsOnly() || !remoteConfigJava_) return;
  try {
    remoteConfigJava_.Call("fetch");
  } catch (const std::exception& e) {
    Log::Error(std::string("Firebase Remote Config fetch failed: ") + e.what());
  }
}

void FirebaseRemoteConfig::OnInitializeSucceeded() { FirebaseRemoteConfigInitializedSuccessfulEvent.Raise(); }
void FirebaseRemoteConfig::ConfigInitialized(const std::string&) {
  FirebaseRemoteConfigInitializedSuccessfulEvent.Raise();
}
// A failed start is reported like a failed fetch: it sets fetched_ and raises the fail event, so
// code waiting for a fetch to end is released too.
void FirebaseRemoteConfig::OnInitializeFailed() { ReportFailedFetch(); }
void FirebaseRemoteConfig::OnFetchFailed() { ReportFailedFetch(); }
void FirebaseRemoteConfig::ConfigLoadFailed(const std::string&) { ReportFailedFetch(); }

// The message carries no values; they are read from the native object now, and a success whose
// values cannot be read is reported as a failure.
void FirebaseRemoteConfig::OnFetchSucceeded() {
  if (ReadNativeValues())
    ReportSuccess(false);
  else
    ReportFailedFetch();
}

void FirebaseRemoteConfig::OnForceFetchSucceeded() {
  if (ReadNativeValues())
    ReportSuccess(true);
  else
    ReportFailedFetch();
}

bool FirebaseRemoteConfig::ReadNativeValues() {
  if (!remoteConfigJava_) return false;
  // Read into a new map and keep it only when every entry was read: a half-read answer must not
  // replace good values. Every handle is released by its destructor, also when a step throws.
  try {
    engine::NativeObject list = remoteConfigJava_.Call<engine::NativeObject>("getRemoteConfigs");
    if (!list) throw std::runtime_error("no list of values");
    std::int32_t size = list.Call<std::int32_t>("size");
    std::map<std::string, std::string> values;
    for (std::int32_t i = 0; i < size; ++i) {
      engine::NativeObject entry = list.Call<engine::NativeObject>("get", static_cast<int>(i));
      if (!entry) throw std::runtime_error("entry " + std::to_string(i) + " is null");
      std::string key = entry.Get<std::string>("key");
      std::string value = entry.Get<std::string>("value");
      // emplace does not overwrite and returns false for a known key. The entries a=2, b=x, a=3
      // therefore throw at the third one, and the whole answer is discarded.
      if (!values.emplace(key, value).second)
        throw std::runtime_error("the key \"" + key + "\" occurs twice");
    }
    // Replaces the map instead of merging, so keys missing from the new answer disappear.
    remoteConfigs_ = std::move(values);
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("Firebase Remote Config values could not be read: ") + e.what());
    return false;
  }
}

// Empty text keeps the current values and still counts as a success. Other text must be a JSON
// object, whose entries replace the map.
void FirebaseRemoteConfig::ConfigJsonReceiver(const std::string& json) {
  if (!json.empty()) {
    std::unique_ptr<Quorvex::PropertyTree> tree;
    try {
      tree = Quorvex::Serialization::Json::GetPropertyTreeFromJson(json);
    } catch (const std::exception& e) {
      Log::Error(std::string("Firebase Remote Config JSON could not be read: ") + e.what());
    }
    // The tree is null when parsing threw, which is already logged above; a sequential tree is a
    // top-level array such as [1,2], which has no keys to store.
    if (!tree || tree->HasSequentialLayout()) {
      if (tree) Log::Error("Firebase Remote Config JSON is not an object");
      ReportFailedFetch();
      return;
    }
    std::map<std::string, std::string> values;
    // Simple values are stored as text, and nested ones are written back as JSON:
    // {"number":5,"nested":{"k":[1,2]}} gives "5" and {"k":[1,2]}. A null entry becomes empty
    // text.
    for (const auto& [key, value] : tree->Properties())
      values[std::string(key)] = value ? std::string(value->Value()) : std::string();
    for (const auto& [key, subtree] : tree->Trees())
      values[std::string(key)] =
          subtree ? Quorvex::Serialization::Json::GetJsonFromPropertyTree(*subtree) : std::string();
    remoteConfigs_ = std::move(values);
  }
  ReportSuccess(false);
}

// Leaves ready_ as it is: values from an earlier success remain usable after a later failure.
void FirebaseRemoteConfig::ReportFailedFetch() {
  fetched_ = true;
  FirebaseRemoteConfigFetchedFailEvent.Raise();
}

void FirebaseRemoteConfig::ReportSuccess(bool forced) {
  // Both flags are set before the event, so subscribers that query them see the new state. Exactly
  // one of the two success events is raised.
  ready_ = true;
  fetched_ = true;
  if (forced)
    FirebaseRemoteConfigForceFetchedSuccessfulEvent.Raise();
  else
    FirebaseRemoteConfigFetchedSuccessfulEvent.Raise();
}

}  // namespace Talvex::Zeph
