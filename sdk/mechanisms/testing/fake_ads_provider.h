#pragma once

// Fakes for the ad mechanisms' tests: a mediation provider whose readiness the test sets and
// which records what it was asked, and a cross-promotion ad that records its calls and lets the
// test play the platform's answers.

#include <string>
#include <vector>

#include "crosspromo/i_ad.h"
#include "sdk/mediation/ads_provider.h"

namespace Talvex::Zeph::Testing {

class FakeAdsProvider : public IAdsProvider {
 public:
  bool interstitialReady = true;
  bool videoReady = true;
  bool videoShowed = false;
  std::vector<std::string> calls;  // "ShowAdWithLocation:<placement>", "ShowVideo:<placement>", ...

  void Initialize(bool) override { calls.push_back("Initialize"); }
  void SetConsent(bool) override {}
  void StartCachingInterstitial() override { calls.push_back("StartCachingInterstitial"); }
  bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
  void ShowAdWithLocation(const std::string& placement) override {
    calls.push_back("ShowAdWithLocation:" + placement);
  }
  bool IsVideoAvailable(const std::string&) override { return videoReady; }
  bool IsVideoShowed() override { return videoShowed; }
  void ShowVideo(const std::string& placement) override { calls.push_back("ShowVideo:" + placement); }
  void ShowBanner() override {
    BannerShowEvent.Raise();
    calls.push_back("ShowBanner");
  }
  void HideBanner() override { calls.push_back("HideBanner"); }

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

// A cross-promotion ad whose platform side is the test.
template <class Base = Quorvex::CrossPromo::IAd>
class FakeCrossPromoAd : public Base {
 public:
  using Base::Base;
  int shows = 0, hides = 0, destroys = 0;
  bool destroyed = false;

  void Show() override { ++shows; }
  void Click() override { this->Clicked.Raise(); }
  void Hide() override {
    ++hides;
    this->Hidden.Raise();
  }
  void Destroy() override {
    ++destroys;
    destroyed = true;
  }
  void Impress() override {}
  bool IsDestroyed() const override { return destroyed; }
};

}  // namespace Talvex::Zeph::Testing
