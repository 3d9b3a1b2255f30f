#pragma once
// FirebaseRemoteConfig: the SDK's own remote-configuration component. It drives a native
// remote-configuration object of its own and keeps the fetched values in a text-to-text map. The
// native side answers by messages to this component's object (OnInitializeSucceeded,
// OnFetchSucceeded, ConfigJsonReceiver, ...). Nothing in the SDK or the game makes it; a scene
// that contains it may use the static operations. Main thread only.

#include <map>
#include <string>

#include "engine/event/event.h"
#include "engine/native/native_message.h"
#include "engine/native/native_object.h"

namespace Talvex::Zeph {

class FirebaseRemoteConfig : public engine::NativeMessageReceiver {
 public:
  static constexpr const char* kNativeClass =
      "com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
  // Minimum seconds between fetches of a normal start and of the test mode.
  static constexpr int kFetchIntervalSeconds = 3600;
  static constexpr int kTestModeFetchIntervalSeconds = 0;

  // The component registered when it was created, or null.
  static FirebaseRemoteConfig* instance;
  // Initialize() has been called.
  static bool FirebaseConfigInitialized;
  // A fetch has delivered values at least once.
  static bool FirebaseConfigReady() { return ready_; }
  // A fetch has ended, successfully or not.
  static bool FirebaseConfigFetched() { return fetched_; }

  static inline engine::Event<> FirebaseRemoteConfigInitializedSuccessfulEvent;
  static inline engine::Event<> FirebaseRemoteConfigFetchedSuccessfulEvent;
  static inline engine::Event<> FirebaseRemoteConfigForceFetchedSuccessfulEvent;
  static inline engine::Event<> FirebaseRemoteConfigFetchedFailEvent;

  // Initialises the registered component's native object with a one-hour minimum fetch interval.
  static void Initialize();
  // The same with no minimum interval.
  static void TestMode();
  // Asks the registered component to fetch.
  static void FetchFirebaseRemoteConfig();
  // The fetched value; empty when nothing is registered or fetched, or the key is absent.
  static std::string GetValueForKey(const std::string& key);

  // Clears the fetch flags (a new run of the process).
  static void ResetFlags() { ready_ = fetched_ = false; }

  FirebaseRemoteConfig();
  ~FirebaseRemoteConfig() override;

  // Asks the native object to fetch (nothing on a device with only the Huawei store's services).
  void FetchRemoteConfig();
  const std::map<std::string, std::string>& remoteConfigs() const { return remoteConfigs_; }

  // The message handlers, by name.
  void OnInitializeSucceeded();
  void ConfigInitialized(const std::string& text);
  void OnInitializeFailed();
  void OnFetchFailed();
  void ConfigLoadFailed(const std::string& text);
  void OnFetchSucceeded();
  void OnForceFetchSucceeded();
  void ConfigJsonReceiver(const std::string& json);

 private:
  void InitializeWithInterval(int minimumFetchIntervalSeconds);
  // Reads the native object's values; false (map unchanged) when they cannot be read whole.
  bool ReadNativeValues();
  void ReportFailedFetch();
  void ReportSuccess(bool forced);

  static bool ready_;
  static bool fetched_;
  engine::NativeObject remoteConfigJava_;
  std::map<std::string, std::string> remoteConfigs_;
};

}  // namespace Talvex::Zeph
