#pragma once
// AnalyticsTracker: the SDK's ad analytics. It logs ad displays ("ad", "ad_video"), fills
// ("ad_fill") and failures ("ad_fail", only when a reachability probe shows the device online),
// and once per install "no_tablet" for a device whose screen diagonal is under 7 inches. Events go
// through the analytics service (IFirebaseService) and are skipped when it is not registered.
// A child "AnalyticsTracker" of the SDK object. Main thread only.

#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/routine/routine.h"

namespace Talvex::Zeph {

// Logged as the enumerator's name.
enum class AdType { interstitial = 0, rewarded = 1, banner = 2 };
// "interstitial", "rewarded", "banner".
const char* AdTypeName(AdType adType);

// The display's size in pixels and its dots per inch along each axis.
struct ScreenMetrics {
  int widthPixels = 0;
  int heightPixels = 0;
  float xdpi = 0;
  float ydpi = 0;
};

class AnalyticsTracker : public engine::Behaviour {
 public:
  // The smallest screen diagonal, in inches, of a tablet.
  static constexpr double kTabletDiagonalInches = 7.0;
  // Seconds the reachability probe may take before the device counts as offline.
  static constexpr double kProbeTimeoutSeconds = 5.0;

  // Logs "ad" (and for rewarded videos "ad_video") for a displayed ad; banners are not logged.
  void TrackDisplay(AdType adType, const std::string& placement);
  // Logs "ad_fill" for an interstitial or rewarded video; banners are not logged.
  void TrackFill(AdType adType);
  // At the end of the frame, probes the network; online: "ad_fail", offline: the warning "No
  // internet connection" and no event. Banners are not logged.
  void TrackAdFail(AdType adType, const std::string& placement);
  // Logs "no_tablet" once per install when the device is not a tablet.
  void TrackNoTablet();

  // Whether a screen of these metrics is a tablet (diagonal of 7 inches or more); metrics that
  // cannot give a diagonal (no size, no density, not finite) do not make one.
  static bool IsTablet(const std::optional<ScreenMetrics>& metrics);
  // The device's display metrics through the current activity's window manager, or none when they
  // cannot be read.
  static std::optional<ScreenMetrics> ReadScreenMetrics();

  // The address the reachability probe fetches: the one set here, else the "ping" page of the
  // cross-promotion server the program talks to (the in-process reference server unless
  // --promo-url names another); empty (no server, --promo-url none): the device counts as offline.
  static void SetReachabilityProbeUrl(std::optional<std::string> url);
  static std::string ReachabilityProbeUrl();

 private:
  engine::Routine TrackAdFailRoutine(AdType adType, std::string placement);
};

}  // namespace Talvex::Zeph
