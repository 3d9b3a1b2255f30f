#pragma once

#include <map>
#include <memory>
#include <string>

#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/banner.h"
#include "crosspromo/embedded_square.h"
#include "crosspromo/interstitial.h"
#include "crosspromo/rewarded.h"

namespace Quorvex::CrossPromo {

// Embedded squares: content required only; ads are not registered.
class EmbeddedSquareController : public AdUnitControllerBase {
 public:
  AdUnit SupportedAdUnit() const override { return AdUnit::EmbeddedSquare; }

 protected:
  bool RequiresHost() const override { return false; }
  std::shared_ptr<IAd> CreateAd(const std::string& placement, const AdData& element) override;
};

// A size in pixels.
struct BannerSize {
  float width = 0;
  float height = 0;
};

// Banners; their platform events arrive through "core_CrossPromo_banners".
class BannerController : public AdUnitControllerBase {
 public:
  static constexpr const char* kCommunicationObject = "core_CrossPromo_banners";
  AdUnit SupportedAdUnit() const override { return AdUnit::Banner; }
  // Registers itself for the platform's events, computes the supported size, attaches the
  // communication object.
  void Initialize() override;
  void Deinitialize() override;

  // The platform's event for a banner (see HandleAdEvent).
  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                       const std::string& data);
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);

  // The banner size the creatives are chosen for; (320, 50) while unset (within 1e-5 of zero).
  static BannerSize supportedBannerSize();
  static void SetSupportedBannerSize(BannerSize size);

  std::map<std::string, std::shared_ptr<Banner>> banners;

 protected:
  std::shared_ptr<IAd> CreateAd(const std::string& placement, const AdData& element) override;

 private:
  void OnEvent(const std::string& adId, const std::string& eventId, const std::string& data);
};

// Interstitials; their platform events arrive through "core_CrossPromo_Interstitials".
class InterstitialController : public AdUnitControllerBase {
 public:
  static constexpr const char* kCommunicationObject = "core_CrossPromo_Interstitials";
  AdUnit SupportedAdUnit() const override { return AdUnit::Interstitial; }
  void Initialize() override;
  void Deinitialize() override;

  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                       const std::string& data);
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);

  std::map<std::string, std::shared_ptr<Interstitial>> activeAds;

 protected:
  std::shared_ptr<IAd> CreateAd(const std::string& placement, const AdData& element) override;

 private:
  void OnEvent(const std::string& adId, const std::string& eventId, const std::string& data);
};

// Rewarded ads; their platform events arrive through the listener each show hands over.
class RewardedController : public AdUnitControllerBase {
 public:
  AdUnit SupportedAdUnit() const override { return AdUnit::Rewarded; }
  void Initialize() override;
  void Deinitialize() override;

  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId,
                                       const std::string& data);
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);

  std::map<std::string, std::shared_ptr<Rewarded>> activeAds;

 protected:
  std::shared_ptr<IAd> CreateAd(const std::string& placement, const AdData& element) override;

 private:
  void OnEvent(const std::string& adId, const std::string& eventId, const std::string& data);
};

}  // namespace Quorvex::CrossPromo
