#pragma once

// A test fixture for the ad mechanisms: a fresh engine, a fake provider, parameters the test
// sets, cross-promotion ads handed out from a list the test fills, and a fake remote
// configuration whose successful loads the test triggers.

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/core/prefab.h"
#include "engine/testing/engine_test.h"
#include "framework/bridges/firebase_remote_config_service.h"
#include "sdk/mechanisms/mechanism_environment.h"
#include "sdk/mechanisms/testing/fake_ads_provider.h"

namespace Talvex::Zeph::Testing {

class FakeRemoteConfig : public Quorvex::Firebase::IFirebaseRemoteConfigService {
 public:
  Dictionary values;
  bool loaded = false;
  bool IsInitialized() const override { return true; }
  void Initialize() override {}
  void Deinitialize() override {}
  bool IsRemoteConfigInitialized() const override { return true; }
  bool IsRemoteConfigLoaded() const override { return loaded; }
  const Dictionary& RemoteConfig() const override { return values; }
  void FetchRemoteConfig() override {}
  // A successful load of these values.
  void Load(Dictionary next) {
    values = std::move(next);
    loaded = true;
    RemoteConfigLoadingSucceeded.Raise(values);
  }
};

class MechanismTest : public engine::testing::EngineTest {
 protected:
  MechanismTest() {
    MechanismEnvironment& e = MechanismEnvironment::Current();
    e.GetParameter = [this](const std::string& key) { return Value(key); };
    e.GetRemoteParameter = [this](const std::string& key) { return Value(key); };
    e.ShowBanner = [this] { ++facadeShowBanner; };
    e.HideBanner = [this] { ++facadeHideBanner; };
    e.InitializationComplete = [this] { return initializationComplete; };
    e.GetCrossPromoAd =
        [this](Quorvex::CrossPromo::AdUnit unit) -> std::shared_ptr<Quorvex::CrossPromo::IAd> {
      ++cpRequests[unit];
      auto& list = cpAds[unit];
      if (list.empty()) return nullptr;
      auto ad = list.front();
      list.pop_front();
      return ad;
    };
    // The mechanisms outlive the fixture's members (the engine fixture ends the runtime last),
    // so what they call back holds its own state.
    e.SubscribeFullscreenAdEnd = [end = fullscreenEnd](std::function<void()> fn) {
      *end = std::move(fn);
      return std::function<void()>([end] { *end = nullptr; });
    };
    e.RemoteConfigService = [this] { return remoteConfig; };
  }

  std::string Value(const std::string& key) const {
    if (!remoteConfig || !remoteConfig->loaded) return {};
    auto it = remoteConfig->values.find(key);
    return it == remoteConfig->values.end() ? std::string() : it->second;
  }

  // Adds a cross-promotion ad of the unit to the service's list.
  template <class Ad = FakeCrossPromoAd<>>
  std::shared_ptr<Ad> OfferCrossPromo(Quorvex::CrossPromo::AdUnit unit) {
    auto ad = std::make_shared<Ad>();
    cpAds[unit].push_back(ad);
    return ad;
  }

  std::shared_ptr<FakeRemoteConfig> remoteConfig = std::make_shared<FakeRemoteConfig>();
  FakeAdsProvider provider;
  bool initializationComplete = true;
  int facadeShowBanner = 0, facadeHideBanner = 0;
  // The facade's full-screen-ad end as the banner mechanism subscribed it (empty: none).
  std::shared_ptr<std::function<void()>> fullscreenEnd = std::make_shared<std::function<void()>>();
  std::map<Quorvex::CrossPromo::AdUnit, std::deque<std::shared_ptr<Quorvex::CrossPromo::IAd>>> cpAds;
  std::map<Quorvex::CrossPromo::AdUnit, int> cpRequests;
};

}  // namespace Talvex::Zeph::Testing
