#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "crosspromo/ad_filter.h"
#include "crosspromo/ad_unit.h"
#include "crosspromo/assets_download_manager.h"
#include "crosspromo/banner.h"
#include "crosspromo/cross_promo_config_node.h"
#include "crosspromo/embedded_square.h"
#include "crosspromo/interstitial.h"
#include "crosspromo/rewarded.h"
#include "crosspromo/targets.h"
#include "crosspromo/waterfalls_source.h"
#include "framework/core/core_service.h"
#include "framework/core/exceptions.h"

namespace Quorvex::CrossPromo {

class IAdUnitController;
class EmbeddedSquareController;
class BannerController;
class InterstitialController;
class RewardedController;

// The cross-promotion service ("Quorvex.CrossPromo.CrossPromoService"): the four unit
// controllers, the ad filter, the waterfall source named by the "CrossPromo" node, the click and
// impression targets (highest priority first) and the creative download manager. Main thread.
class CrossPromoService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.CrossPromo.CrossPromoService";

  CrossPromoService();
  ~CrossPromoService() override;

  bool IsInitialized() const override { return isInitialized_; }
  void Initialize() override;
  void Deinitialize() override;

  // The next ad of the unit's default placement (or of `placement`); null when none is ready.
  std::shared_ptr<IAd> GetAd(AdUnit adUnit);
  std::shared_ptr<IAd> GetAd(AdUnit adUnit, const std::string& placement);
  // The same by ad class (Banner, EmbeddedSquare, Interstitial, Rewarded); any other T is an
  // ArgumentException "Unsupported ad type: {0}".
  template <class T>
  std::shared_ptr<T> GetAd() {
    auto unit = UnitOf<T>();
    return unit ? std::dynamic_pointer_cast<T>(GetAd(*unit)) : nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetAd(const std::string& placement) {
    auto unit = UnitOf<T>();
    return unit ? std::dynamic_pointer_cast<T>(GetAd(*unit, placement)) : nullptr;
  }

  // Whether the placement (or the unit's default one) has a ready ad; false for an empty one.
  bool IsAdAvailable(AdUnit adUnit);
  bool IsAdAvailable(AdUnit adUnit, const std::string& placement);
  template <class T>
  bool IsAdAvailable() {
    auto unit = UnitOf<T>();
    return unit && IsAdAvailable(*unit);
  }
  template <class T>
  bool IsAdAvailable(const std::string& placement) {
    auto unit = UnitOf<T>();
    return unit && IsAdAvailable(*unit, placement);
  }

  // The filter's answer; false without a filter.
  bool CanShowAd(const AdFilterArgs& args);
  // Runs the click targets by priority until one handles the click (failures are logged).
  engine::Task<> ExecuteClickAsync(AdUnit adUnit, DisplayedAdInfo info);
  // Advances the placement's queue and runs the impression targets (not awaited).
  void ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info);

  // A unit outside 0..3 is an ArgumentOutOfRangeException for "adUnit".
  IAdUnitController* GetAdUnitController(AdUnit adUnit);
  std::shared_ptr<AdUnitConfiguration> GetAdUnitConfiguration(AdUnit adUnit);

  AssetsDownloadManager& assetsDownloadManager() { return *AssetsDownloadManager_; }
  IWaterfallsSource* WaterfallsSource() const { return waterfallsSource_.get(); }
  const std::vector<std::shared_ptr<IImpressionTarget>>& impressionTargets() const {
    return impressionTargets_;
  }
  const std::vector<std::shared_ptr<IClickTarget>>& clickTargets() const { return clickTargets_; }
  std::shared_ptr<CrossPromoConfigNode> configNode() const { return configNode_; }

  EmbeddedSquareController& embeddedSquareController() { return *embeddedSquareController_; }
  BannerController& bannerController() { return *bannerController_; }
  InterstitialController& interstitialController() { return *interstitialController_; }
  RewardedController& rewardedController() { return *rewardedController_; }

 private:
  template <class T>
  std::optional<AdUnit> UnitOf() {
    if constexpr (std::is_same_v<T, EmbeddedSquare>)
      return AdUnit::EmbeddedSquare;
    else if constexpr (std::is_same_v<T, Banner>)
      return AdUnit::Banner;
    else if constexpr (std::is_same_v<T, Interstitial>)
      return AdUnit::Interstitial;
    else if constexpr (std::is_same_v<T, Rewarded>)
      return AdUnit::Rewarded;
    else
      return UnsupportedAdType(typeid(T));
  }
  std::optional<AdUnit> UnsupportedAdType(const std::type_info& type);
  engine::Task<> RunImpression(AdUnit adUnit, DisplayedAdInfo info);

  bool isInitialized_ = false;
  std::shared_ptr<CrossPromoConfigNode> configNode_;
  std::unique_ptr<EmbeddedSquareController> embeddedSquareController_;
  std::unique_ptr<BannerController> bannerController_;
  std::unique_ptr<InterstitialController> interstitialController_;
  std::unique_ptr<RewardedController> rewardedController_;
  std::unique_ptr<IAdFilter> adFilter_;
  std::unique_ptr<IWaterfallsSource> waterfallsSource_;
  std::vector<std::shared_ptr<IImpressionTarget>> impressionTargets_;
  std::vector<std::shared_ptr<IClickTarget>> clickTargets_;
  std::unique_ptr<AssetsDownloadManager> AssetsDownloadManager_;
  // Expires with the service: click and impression routines still running check it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Registers the cross-promotion types by name (the waterfall source, the click and impression
// targets) with the framework's type registry; the service does it when it is made. Every
// registered IClickTarget and IImpressionTarget gets one instance per service start.
void RegisterCrossPromoTypes();

}  // namespace Quorvex::CrossPromo
