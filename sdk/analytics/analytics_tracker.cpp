/*
 * Turns ad displays, fills and failures into analytics events, looking the service up for each
 * event so that a missing one just drops it. Displays and fills are logged on the spot, while a
 * failure starts a coroutine that fetches the probe address first and logs only after a success
 * answer. The tablet check is split into a read of the native display metrics and a pure
 * calculation on them, so the calculation also runs without a device. The probe address override
 * is static state shared by all trackers.
 */
#include "sdk/analytics/analytics_tracker.h"

#include <cmath>
#include <memory>
#include <utility>

#include "crosspromo/nimbo/nimbo_config_node.h"
#include "engine/native/native_object.h"
#include "engine/net/http_client.h"
#include "framework/bridges/firebase_service.h"
#include "framework/core/core.h"
#include "framework/logger/log.h"

namespace Talvex::Zeph {

namespace {

using Parameters = Quorvex::Firebase::IFirebaseService::Parameters;

// An engaged but empty string is not the same as nullopt: it switches the probe off, while nullopt
// falls back to the cross-promotion server.
std::optional<std::string>& ProbeUrl() {
  static std::optional<std::string> url;
  return url;
}

std::shared_ptr<Quorvex::Firebase::IFirebaseService> Analytics() {
  return Quorvex::Core::GetService<Quorvex::Firebase::IFirebaseService>();
}

void LogEvent(const std::string& name, const Parameters& parameters) {
  if (auto analytics = Analytics()) analytics->LogEvent(name, parameters);
}

}  // namespace

const char* AdTypeName(AdType adType) {
  switch (adType) {
    case AdType::interstitial:
      return "interstitial";
    case AdType::rewarded:
      return "rewarded";
    case AdType::banner:
      return "banner";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "";
}

void AnalyticsTracker::SetReachabilityProbeUrl(std::optional<std::string> url) {
  ProbeUrl() = std::move(url);
}

std::string AnalyticsTracker::ReachabilityProbeUrl() {
  if (ProbeUrl()) return *ProbeUrl();
  // The probe needs a page that is always there; the only server this program may reach is the
  // cross-promotion reference server on the loopback interface, which answers "ping".
  auto node = Quorvex::Core::Config().GetConfigNode<Quorvex::CrossPromo::Nimbo::NimboConfigNode>();
  std::string base = Quorvex::CrossPromo::Nimbo::EffectiveServiceUrl(*node);
  if (base.empty()) return {};
  // "base" and "base/" both become "base/ping". The empty check has to come first, since back()
  // needs at least one character.
  if (base.back() != '/') base += '/';
  return base + "ping";
}

void AnalyticsTracker::TrackDisplay(AdType adType, const std::string& placement) {
  if (adType == AdType::banner) return;
  LogEvent("ad", {{"ad_type", std::string(AdTypeName(adType))}, {"ad_location", placement}});
  if (adType == AdType::rewarded) LogEvent("ad_video", {{"ad_location", placement}});
}

void AnalyticsTracker::TrackFill(AdType adType) {
  if (adType == AdType::banner) return;
  LogEvent("ad_fill", {{"ad_type", std::string(AdTypeName(adType))}});
}

void AnalyticsTracker::TrackAdFail(AdType adType, const std::string& placement) {
  if (adType == AdType::banner) return;
  StartCoroutine(TrackAdFailRoutine(adType, placement));
}

// The placement is taken by value because the routine resumes after the caller has returned, when
// a referenced string could be gone.
engine::Routine AnalyticsTracker::TrackAdFailRoutine(AdType adType, std::string placement) {
  co_await engine::WaitForEndOfFrame{};
  bool online = false;
  const std::string url = ReachabilityProbeUrl();
  if (!url.empty()) {
    engine::http::Request request;
    request.url = url;
    request.timeoutMs = static_cast<int>(kProbeTimeoutSeconds * 1000);
    // The client and the task are locals of the coroutine, so they live across the wait below,
    // whose lambda refers to the task.
    engine::http::Client client;
    auto task = client.Send(std::move(request));
    // A routine that awaits a failed task would end with the failure; wait for the outcome instead
    // and read it, so that a network error is the "offline" answer rather than an escape.
    co_await engine::WaitUntil{[&task] { return task.IsCompleted() || task.IsAbandoned(); }};
    // Result() is read only once success is known. An answer such as 503 completes the task but
    // still counts as offline.
    online = task.IsCompletedSuccessfully() && task.Result().IsSuccessStatusCode();
  }
  if (!online) {
    Quorvex::Log::Warning("No internet connection");
    co_return;
  }
  LogEvent("ad_fail", {{"ad_type", std::string(AdTypeName(adType))}, {"ad_location", placement}});
}

bool AnalyticsTracker::IsTablet(const std::optional<ScreenMetrics>& metrics) {
  if (!metrics) return false;
  const ScreenMetrics& m = *metrics;
  // Written as !(x > 0) so that a NaN density is refused as well as zero or a negative one.
  if (m.widthPixels <= 0 || m.heightPixels <= 0 || !(m.xdpi > 0) || !(m.ydpi > 0)) return false;
  // Pixels over dots per inch give inches, each axis with its own density. 1080 x 2340 at 400 dpi
  // is 2.7 by 5.85 inches, a diagonal of about 6.44 and so no tablet.
  const double height = m.heightPixels / static_cast<double>(m.ydpi);
  const double width = m.widthPixels / static_cast<double>(m.xdpi);
  const double diagonal = std::sqrt(height * height + width * width);
  return std::isfinite(diagonal) && diagonal >= kTabletDiagonalInches;
}

std::optional<ScreenMetrics> AnalyticsTracker::ReadScreenMetrics() {
  try {
    engine::NativeClass player("com.wendlow.engine.Player");
    engine::NativeObject activity = player.GetStatic<engine::NativeObject>("currentActivity");
    if (!activity) return std::nullopt;
    engine::NativeObject windowManager = activity.Call<engine::NativeObject>("getWindowManager");
    if (!windowManager) return std::nullopt;
    engine::NativeObject display = windowManager.Call<engine::NativeObject>("getDefaultDisplay");
    if (!display) return std::nullopt;
    engine::NativeClass metricsClass("android.util.DisplayMetrics");
    engine::NativeObject metrics = metricsClass.New();
    if (!metrics) return std::nullopt;
    // getMetrics fills the object it is given, so that object is created first and its fields are
    // read only after this call.
    display.Call("getMetrics", metrics);
    ScreenMetrics out;
    out.widthPixels = metrics.Get<std::int32_t>("widthPixels");
    out.heightPixels = metrics.Get<std::int32_t>("heightPixels");
    out.xdpi = metrics.Get<float>("xdpi");
    out.ydpi = metrics.Get<float>("ydpi");
    return out;
  } catch (const std::exception& e) {
    // Every handle above is released by its destructor on the way out.
    Quorvex::Log::Warning(std::string("AnalyticsTracker :: display metrics cannot be read: ") + e.what());
    return std::nullopt;
  }
}

void AnalyticsTracker::TrackNoTablet() {
  // Unreadable metrics lead on to the event too, since IsTablet answers false for them. The
  // tracker keeps no flag of its own and leaves repeats to LogEventOnce.
  if (IsTablet(ReadScreenMetrics())) return;
  if (auto analytics = Analytics()) analytics->LogEventOnce("no_tablet");
}

}  // namespace Talvex::Zeph
