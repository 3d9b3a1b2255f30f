#pragma once
// Fakes of the outside SDKs for the SDK's tests: a mediation SDK whose answers the test gives
// (FakeMediationSdk: records every call as text, raises callbacks on demand) and an attribution
// SDK that records its calls (FakeAttributionSdk). Install them with Install(), which puts them
// into the runtime's OutsideSdks.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/bridges/attribution_sdk.h"
#include "framework/bridges/mediation_sdk.h"

namespace Talvex::Zeph::Testing {

class FakeMediationSdk : public Quorvex::Bridges::IMediationSdk {
 public:
  // Made and installed in the current runtime.
  static std::shared_ptr<FakeMediationSdk> Install();

  void SetUserId(const std::string& userId) override { Record("setUserId(" + userId + ")"); }
  void SetSdkKey(const std::string& sdkKey) override { Record("setSdkKey(" + sdkKey + ")"); }
  void InitializeSdk() override { Record("initializeSdk"); }
  bool IsInitialized() const override { return initialized; }
  void SetHasUserConsent(bool v) override {
    Record(std::string("setHasUserConsent(") + (v ? "true" : "false") + ")");
  }
  void SetDoNotSell(bool v) override { Record(std::string("setDoNotSell(") + (v ? "true" : "false") + ")"); }
  void LoadInterstitial(const std::string& id) override { Record("loadInterstitial(" + id + ")"); }
  bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
  void ShowInterstitial(const std::string& id, const std::string& placement) override {
    Record("showInterstitial(" + id + "," + placement + ")");
  }
  void LoadRewardedAd(const std::string& id) override { Record("loadRewardedAd(" + id + ")"); }
  bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
  void ShowRewardedAd(const std::string& id, const std::string& placement) override {
    Record("showRewardedAd(" + id + "," + placement + ")");
  }
  void CreateBanner(const std::string& id, Quorvex::Bridges::BannerPosition) override {
    Record("createBanner(" + id + ",bottom-center)");
  }
  void ShowBanner(const std::string& id) override { Record("showBanner(" + id + ")"); }
  void HideBanner(const std::string& id) override { Record("hideBanner(" + id + ")"); }

  // Marks the SDK initialised and raises its callback.
  void FinishInitializing() {
    initialized = true;
    OnSdkInitialized.Raise();
  }
  // How many recorded calls start with `prefix`.
  int Count(const std::string& prefix) const;
  // The recorded calls that start with `prefix`, in order.
  std::vector<std::string> Calls(const std::string& prefix = "") const;

  bool initialized = false;
  bool interstitialReady = false;
  bool rewardedReady = false;
  std::vector<std::string> calls;

 private:
  void Record(std::string call) { calls.push_back(std::move(call)); }
};

class FakeAttributionSdk : public Quorvex::Bridges::IAttributionSdk {
 public:
  static std::shared_ptr<FakeAttributionSdk> Install();

  void InitSdk(const std::string& devKey, const std::string& appId, const std::string& receiver) override {
    calls.push_back("initSdk(" + devKey + "," + appId + "," + receiver + ")");
  }
  void SetCustomerUserId(const std::string& id) override { calls.push_back("setCustomerUserId(" + id + ")"); }
  void StartSdk() override { calls.push_back("startSdk"); }
  std::string GetAppsFlyerId() const override { return installId; }
  void SetAdditionalData(const std::map<std::string, std::string>& data) override {
    std::string text;
    for (const auto& [k, v] : data) text += (text.empty() ? "" : ",") + k + "=" + v;
    calls.push_back("setAdditionalData(" + text + ")");
  }
  void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                             const std::map<std::string, std::string>&) override {
    calls.push_back("attributeAndOpenStore(" + appId + "," + campaign + ")");
  }
  void UpdateServerUninstallToken(const std::string& token) override {
    calls.push_back("updateServerUninstallToken(" + token + ")");
  }

  std::string installId = "1700000000000-1234567";
  std::vector<std::string> calls;
};

}  // namespace Talvex::Zeph::Testing
