#pragma once
// AndroidFirebaseRemoteConfigService: IFirebaseRemoteConfigService over the native class
// "com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig". The native answers come to a
// listener that hands them to the main thread.

#include <memory>

#include "engine/native/native_object.h"
#include "engine/native/native_proxy.h"
#include "framework/bridges/firebase_remote_config_service.h"
#include "framework/core/core_service.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Quorvex::Firebase {

class AndroidFirebaseRemoteConfigService : public CoreService, public IFirebaseRemoteConfigService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Firebase.AndroidFirebaseRemoteConfigService";
  static constexpr const char* kNativeClass =
      "com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
  static constexpr const char* kListenerInterface = "com.talvex.sdk.firebaseremoteconfig.EngineProxyListener";
  // The minimum fetch interval the device is initialised with.
  static constexpr int kMinimumFetchIntervalSeconds = 3600;

  ~AndroidFirebaseRemoteConfigService() override;

  bool IsRemoteConfigInitialized() const override { return initialized_; }
  bool IsRemoteConfigLoaded() const override { return !remoteConfig_.empty(); }
  const Dictionary& RemoteConfig() const override { return remoteConfig_; }
  void FetchRemoteConfig() override;

 protected:
  void InitializeService() override;
  void DeinitializeService() override;

 private:
  void OnInitializeSucceeded();
  void OnFetchSucceeded();
  void OnFetchFailed();
  // Reads the fetched list; throws when it cannot be read whole. Every handle is released on
  // every path.
  Dictionary GetRemoteConfigData();
  void ReleaseNative();

  engine::NativeObject instance_;
  std::shared_ptr<engine::NativeProxy> listener_;
  bool initialized_ = false;
  Dictionary remoteConfig_;
};

void RegisterAndroidFirebaseRemoteConfigService(ServiceRegistry& registry);

}  // namespace Quorvex::Firebase
