#pragma once

// What the ad mechanisms use of the rest of the SDK and the framework, in one place: the
// parameters, the banner calls of the facade, whether the ads have started, the cross-promotion
// ads and the remote-configuration service. By default these are ZephSDK's operations and the
// framework's services; a test replaces the members it needs (each new runtime restores them).

#include <functional>
#include <memory>
#include <string>

#include "crosspromo/ad_unit.h"

namespace Quorvex::CrossPromo {
class IAd;
}
namespace Quorvex::Firebase {
class IFirebaseRemoteConfigService;
}

namespace Talvex::Zeph {

struct MechanismEnvironment {
  // The remote value when not empty, else the local configuration's (ZephSDK::GetParameter).
  std::function<std::string(const std::string&)> GetParameter;
  // The remote value only (ZephSDK::GetRemoteParameter).
  std::function<std::string(const std::string&)> GetRemoteParameter;
  // ZephSDK::ShowBanner and ZephSDK::HideBanner.
  std::function<void()> ShowBanner;
  std::function<void()> HideBanner;
  // ZephSDK::InitializationComplete.
  std::function<bool()> InitializationComplete;
  // The next cross-promotion ad of the unit's default placement, or null (also without the
  // cross-promotion service).
  std::function<std::shared_ptr<Quorvex::CrossPromo::IAd>(Quorvex::CrossPromo::AdUnit)> GetCrossPromoAd;
  // Subscribes fn to the facade's five ends of a full-screen ad (InterstitialCloseEvent,
  // InterstitialFailEvent, VideoCancelEvent, VideoFailEvent, VideoSuccessEvent); the answer
  // removes the five subscriptions.
  std::function<std::function<void()>(std::function<void()>)> SubscribeFullscreenAdEnd;
  // The registered remote-configuration service, or null.
  std::function<std::shared_ptr<Quorvex::Firebase::IFirebaseRemoteConfigService>()> RemoteConfigService;

  // The environment in use (main thread).
  static MechanismEnvironment& Current();
  // The facade's and the framework's.
  static MechanismEnvironment Default();
};

}  // namespace Talvex::Zeph
