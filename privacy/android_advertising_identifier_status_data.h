#pragma once
// AndroidAdvertisingIdentifierStatusData: the advertising-identifier consent as the device
// reports it. Each initialisation wait asks the native advertising library for the advertising
// info (callers during a request share it); limit-ad-tracking on is Denied, off is Granted. A
// status that differs from the stored one ("consent_status_AdvertisingIdentifier") is stored and
// announced. The lookup has no time-out: while the device does not answer, the wait stays open.
//
// The listener proxy asks for main-thread delivery: its handler writes stored settings and
// raises events.

#include <memory>
#include <string>
#include <vector>

#include "engine/native/native_proxy.h"
#include "privacy/consent_status_data.h"

namespace Quorvex::Privacy {

class AndroidAdvertisingIdentifierStatusData : public IAdvertisingIdentifierStatusData {
 public:
  static constexpr const char* kTypeName = "Quorvex.Privacy.AndroidAdvertisingIdentifierStatusData";
  static constexpr const char* AdvertisementsJavaClass = "com.quorvex.advertisements.NativeAdvertisements";

  AndroidAdvertisingIdentifierStatusData();
  ~AndroidAdvertisingIdentifierStatusData() override;

  // Starts a lookup unless one is in progress; completes when its answer has been handled. A
  // lookup that cannot be made fails the waiting tasks with the bridge's exception.
  engine::Task<> WaitForInitialization() override;
  // The stored status when there is one; otherwise starts a lookup (without waiting) and gives
  // Unknown.
  ConsentStatus GetConsentStatus() override;
  // The device's setting is the answer: a warning, and nothing changes.
  void SetConsentStatus(ConsentStatus consentStatus) override;

  // The device's answer (the listener's handler, main thread).
  void AdvertisingIdentifierStatusReceived(bool isLimitTrackingEnabled);

  bool isInitializing() const { return isInitializing_; }
  static std::string ConsentStatusPrefKey();
  static int CachedConsentStatus();
  static bool IsConsentStatusCached();

 private:
  void RequestAdvertisingIdentifier();
  void FailPending(std::exception_ptr error);

  bool isInitializing_ = false;
  // The callers of the request in progress, each with a task of its own.
  std::vector<engine::TaskCompletionSource<>> pendingInitialization_;
  std::shared_ptr<engine::NativeProxy> listener_;
};

// The listener proxy handed to the native library: implements
// "com.quorvex.advertisements.EngineProxyListener" and reports to one status source.
class AdvertisingIdentifierAndroidJavaProxy {
 public:
  static constexpr const char* kInterface = "com.quorvex.advertisements.EngineProxyListener";
  static std::shared_ptr<engine::NativeProxy> Create(AndroidAdvertisingIdentifierStatusData& instance);
};

}  // namespace Quorvex::Privacy
