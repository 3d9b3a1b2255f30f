#pragma once
// HuaweiAdsService: the ad provider of builds for the Huawei store, over the alternative ad
// network's native plugin "com.talvex.plugins.huawei.ads.HuaweiAds". The plugin answers through
// messages to a scene object whose name it gives ("ENGINE_GAME_OBJECT"); HuaweiAdsComponent on that
// object forwards them here. Not a scene component: ZephSDK owns it. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/native/native_message.h"
#include "engine/native/native_object.h"
#include "engine/routine/routine.h"
#include "sdk/mediation/ads_provider.h"

namespace Talvex::Zeph {

class HuaweiAdsComponent;

class HuaweiAdsService : public IAdsProvider {
 public:
  static constexpr const char* kPluginClass = "com.talvex.plugins.huawei.ads.HuaweiAds";
  static constexpr float STARTING_INTERSTITIAL_LOAD_DELAY = 0.5f;
  static constexpr float STARTING_VIDEO_LOAD_DELAY = 0.5f;
  // Where the service reads "HUAWEI_ADS_INTERSTITIAL_ID", "HUAWEI_ADS_VIDEO_ID",
  // "HUAWEI_ADS_BANNER_ID" and "HUAWEI_ADS_TEST_MODE": ZephSDK's local parameters unless replaced.
  using ParameterSource = std::function<std::string(const std::string& key)>;

  HuaweiAdsService();
  ~HuaweiAdsService() override;
  HuaweiAdsService(const HuaweiAdsService&) = delete;
  HuaweiAdsService& operator=(const HuaweiAdsService&) = delete;

  // A load delay after one more failure: doubled, except where doubling would no longer give a
  // finite float, where it stays as it is.
  static float NextLoadDelay(float delay);

  // ---- IAdsProvider
  void Initialize(bool autoInterstitialCaching) override;
  void SetConsent(bool consent) override;
  void StartCachingInterstitial() override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowAdWithLocation(const std::string& placement) override;
  bool IsVideoAvailable(const std::string& placement) override;
  bool IsVideoShowed() override;
  void ShowVideo(const std::string& placement) override;
  void ShowBanner() override;
  void HideBanner() override;

  void LoadVideo();

  // ---- the plugin's messages (forwarded by HuaweiAdsComponent; the texts are not read)
  void OnInterstitialLoadSucceeded(const std::string& text);
  void OnInterstitialLoadFailed(const std::string& text);
  void OnInterstitialOpened(const std::string& text);
  void OnInterstitialClicked(const std::string& text);
  void OnInterstitialClosed(const std::string& text);
  void OnInterstitialFailed(const std::string& text);
  void OnVideoLoadSucceeded(const std::string& text);
  void OnVideoLoadFailed(const std::string& text);
  void OnVideoOpened(const std::string& text);
  void OnVideoClicked(const std::string& text);
  void OnVideoClosed(const std::string& text);
  void OnVideoFinished(const std::string& text);
  void OnVideoCancelled(const std::string& text);
  void OnVideoRewarded(const std::string& text);
  void OnVideoFailed(const std::string& text);
  void OnBannerLoadSucceeded(const std::string& text);
  void OnBannerLoadFailed(const std::string& text);
  void OnBannerOpened(const std::string& text);
  void OnBannerClicked(const std::string& text);
  void OnBannerClosed(const std::string& text);
  void OnBannerFailed(const std::string& text);

  ParameterSource localParameter;

  // ---- state
  std::string receiverObjectName;
  bool hasConsent = false;
  std::string interstitialId;
  std::string videoId;
  std::string bannerId;
  bool shouldAutoloadInterstitials = false;
  float interstitialLoadDelay = STARTING_INTERSTITIAL_LOAD_DELAY;
  float videoLoadDelay = STARTING_VIDEO_LOAD_DELAY;

 private:
  // Writes the info line "HuaweiAdsService::<what>".
  void Trace(const char* what) const;
  // True when the plugin was obtained; else warns that `what` cannot reach it.
  bool Ready(const char* what) const;
  void LoadNextInterstitial();
  void LoadNextVideo();
  engine::Routine WaitThenLoadInterstitial(float seconds);
  engine::Routine WaitThenLoadVideo(float seconds);

  std::optional<engine::NativeClass> pluginClass_;
  engine::NativeObject plugin_;
  engine::Ref<HuaweiAdsComponent> receiver_;
};

// The scene object the plugin sends its messages to: forwards each message to the service's
// handler of the same name, and runs the service's load waits.
class HuaweiAdsComponent : public engine::NativeMessageReceiver {
 public:
  HuaweiAdsComponent();
  // Points the messages at `service` (null: they are dropped).
  void SetService(HuaweiAdsService* service) { service_ = service; }
  HuaweiAdsService* service() const { return service_; }

 private:
  HuaweiAdsService* service_ = nullptr;
};

}  // namespace Talvex::Zeph
