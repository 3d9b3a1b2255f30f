#pragma once
// The ad mechanisms as the SDK facade drives them: the interstitial and rewarded mechanisms (made
// at start-up), the banner mechanism (made by the first provider check) and the tester overlay
// (made after a successful remote load when switched on).
//
// The mechanisms themselves (pacing, cross-promotion turns, the banner's refresh, the overlay)
// are built in sdk/mechanisms/ and sdk/tester_gui/ and register a factory here from a static
// initialiser of their .cpp (the sdk library is linked whole). The facade makes the child object
// with the name the mechanism is known by and asks the factory to add the component to it; a build
// without a factory keeps the empty child, and every facade operation that needs the mechanism
// answers as "no mechanism" (not ready, nothing shown).

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/event/event.h"

namespace engine {
class GameObject;
}

namespace Talvex::Zeph {

class IAdsProvider;

// Interstitial pacing, child "InterstitialMechanism" of the SDK object.
class IInterstitialMechanism : public engine::Behaviour {
 public:
  engine::Event<> InterstitialCloseEvent;
  engine::Event<const std::string&> InterstitialDisplayEvent;  // placement
  engine::Event<> InterstitialClickEvent;
  engine::Event<> InterstitialFailEvent;

  // Applies the remote interval and follows later remote loads.
  virtual void Initialize() = 0;
  // Only the first provider set takes effect.
  virtual void SetAdsProvider(IAdsProvider* provider) = 0;
  virtual bool IsInterstitialReady(const std::string& placement) = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
};

// Rewarded videos, child "RewardedMechanism" of the SDK object.
class IRewardedMechanism : public engine::Behaviour {
 public:
  engine::Event<> VideoCachedSuccessfulEvent;
  engine::Event<> VideoCanceledEvent;
  engine::Event<> VideoClickEvent;
  engine::Event<> VideoSuccessEvent;
  engine::Event<const std::string&> VideoFailEvent;     // placement
  engine::Event<const std::string&> VideoDisplayEvent;  // placement

  virtual void Initialize() = 0;
  virtual void SetAdsProvider(IAdsProvider* provider) = 0;
  virtual bool IsRewardedReady(const std::string& placement) = 0;
  // Whether the provider's rewarded video is on screen.
  virtual bool IsRewardedShowed() = 0;
  virtual void ShowRewarded(const std::string& placement) = 0;
};

// The bottom banner, child "BannerMechanism" of the SDK object.
class IBannerMechanism : public engine::Behaviour {
 public:
  // A banner was shown (cross-promotion or mediation).
  engine::Event<> BannerShown;

  virtual void SetAdsProvider(IAdsProvider* provider) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner(bool userAction) = 0;
  // Called just before a ready interstitial or rewarded video is shown.
  virtual void FullscreenAdShowed() = 0;
};

// What the facade makes the mechanisms with. Each adds its component to `object` (already named,
// parented under the SDK object) and returns it.
struct AdMechanismFactories {
  std::function<IInterstitialMechanism*(engine::GameObject& object)> interstitial;
  std::function<IRewardedMechanism*(engine::GameObject& object)> rewarded;
  std::function<IBannerMechanism*(engine::GameObject& object)> banner;
  // The hidden tester overlay on child "TesterGUI".
  std::function<void(engine::GameObject& object)> testerGui;
};

// The process's factories (filled at static initialisation; code, not state, so never reset).
AdMechanismFactories& Mechanisms();

}  // namespace Talvex::Zeph
