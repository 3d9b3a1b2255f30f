#pragma once

#include <memory>
#include <string>

#include "engine/native/native_message.h"

namespace engine {
class NativeProxy;
}

namespace Quorvex::CrossPromo {

// On "core_CrossPromo_banners": the web view's banner messages (one text argument, the ad id).
class BannerCommunication : public engine::NativeMessageReceiver {
 public:
  void Awake() override;
};

// On "core_CrossPromo_Interstitials": the web view's interstitial messages.
class InterstitialCommunication : public engine::NativeMessageReceiver {
 public:
  void Awake() override;
};

// The listener handed to "ShowRewarded": implements "com.talvex.crosspromotion.WebViewAdEventListner"
// and forwards OnAdEventReceived(adId, eventId, data) to the rewarded controller on the main thread.
class RewardedAndroidListner {
 public:
  static constexpr const char* kInterface = "com.talvex.crosspromotion.WebViewAdEventListner";
  static std::shared_ptr<engine::NativeProxy> Create();
};

}  // namespace Quorvex::CrossPromo
