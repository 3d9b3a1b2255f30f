#include "app/sim/sdk_watch.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>

#include "device/call_log_reader.h"
#include "engine/core/time.h"
#include "engine/io/text_file.h"
#include "engine/native/native_bridge.h"
#include "engine/settings/stored_settings.h"
#include "framework/json/json.h"
#include "sdk/analytics/ad_impression_tracker.h"
#include "sdk/analytics/apps_flyer_provider.h"
#include "sdk/mediation/ads_provider.h"
#include "sdk/zeph_sdk.h"

namespace app {

namespace {
constexpr const char* kAnalyticsClass = "com.talvex.sdk.firebase.core.Analytics";

double GameSeconds() { return static_cast<double>(static_cast<float>(engine::Time::time)); }
}  // namespace

struct SdkWatch::State {
  SdkSummary summary;
  bool providerWatched = false;
  bool attributionWatched = false;
  // Alive while the watch is; the SDK's events may outlive it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

SdkWatch::SdkWatch() : state_(new State) {}

SdkWatch::~SdkWatch() {
  *state_->alive = false;
  delete state_;
}

void SdkWatch::Observe() {
  using Talvex::Zeph::ZephSDK;
  State& s = *state_;
  if (!s.summary.initialization_complete_at && ZephSDK::InitializationComplete())
    s.summary.initialization_complete_at = GameSeconds();
  if (s.attributionWatched && s.providerWatched) return;  // every milestone is subscribed or noted
  // Only a live SDK is looked at; the watch never starts one.
  ZephSDK* sdk = ZephSDK::Existing();
  if (!sdk) return;
  auto* attribution = dynamic_cast<Talvex::Zeph::AppsFlyerProvider*>(sdk->appsFlyer());
  if (attribution && !s.attributionWatched) {
    s.attributionWatched = true;
    s.summary.attribution_started_at = GameSeconds();
  }
  if (Talvex::Zeph::IAdsProvider* provider = sdk->adsProvider(); provider && !s.providerWatched) {
    s.providerWatched = true;
    State* state = state_;
    std::weak_ptr<bool> alive = state_->alive;
    auto loaded = [state, alive] {
      if (!alive.expired() && !state->summary.first_ad_loaded_at)
        state->summary.first_ad_loaded_at = GameSeconds();
    };
    provider->InterstitialCachedSuccessfulEvent.Subscribe(loaded);
    provider->VideoCachedSuccessfulEvent.Subscribe(loaded);
  }
}

SdkSummary SdkWatch::Finish() {
  SdkSummary summary = state_->summary;
  // The stored lifetime revenue, as the impression tracker keeps it.
  std::string revenue =
      engine::StoredSettings::GetString(Talvex::Zeph::AdImpressionTracker::kLifetimeRevenueKey, "");
  double value = 0;
  auto [ptr, ec] = std::from_chars(revenue.data(), revenue.data() + revenue.size(), value);
  if (ec == std::errc() && std::isfinite(value) && value > 0) summary.lifetime_revenue = value;
  try {
    engine::NativeBridge& bridge = engine::NativeBridge::Current();
    bridge.FlushCallLog();
    if (auto text = engine::io::ReadTextFile(bridge.callLogPath())) {
      summary.analytics_events = CountAnalyticsEvents(*text);
      summary.conversion = ConversionOutcome(*text);
    }
  } catch (const std::exception&) {
    // No bridge, no call log: no events to count.
  }
  return summary;
}

namespace {
// The analytics client's calls of one method in the log, with their arguments as a tree.
template <class F>
void ForEachAnalyticsCall(const std::string& callLogText, const char* method, F&& f) {
  std::istringstream lines(callLogText);
  std::string line;
  while (std::getline(lines, line)) {
    auto entry = device::ParseCallLogLine(line);
    if (!entry || entry->kind != "call" || entry->className != kAnalyticsClass || entry->method != method)
      continue;
    try {
      auto args = Quorvex::Serialization::Json::GetPropertyTreeFromJson("[" + entry->args + "]");
      if (args) f(*args);
    } catch (const std::exception&) {
      // A line the log wrote is always JSON; a torn last line is skipped.
    }
  }
}

std::string Arg(const Quorvex::PropertyTree& args, std::size_t i) {
  const auto& p = args.Properties();
  return i < p.size() && p[i].second ? std::string(p[i].second->Value()) : std::string();
}
}  // namespace

std::optional<std::string> ConversionOutcome(const std::string& callLogText) {
  // The attribution provider names the install's source in the user property "ad_network":
  // "organic", the media source of a non-organic install, or "unknown" after a failure.
  std::optional<std::string> outcome;
  ForEachAnalyticsCall(callLogText, "setUserProperty", [&](const Quorvex::PropertyTree& args) {
    if (Arg(args, 0) != "ad_network") return;
    std::string value = Arg(args, 1);
    outcome = value == "unknown" ? "failure" : value == "organic" ? "organic" : "non-organic";
  });
  return outcome;
}

std::map<std::string, long> CountAnalyticsEvents(const std::string& callLogText) {
  std::map<std::string, long> counts;
  ForEachAnalyticsCall(callLogText, "logEvent", [&](const Quorvex::PropertyTree& args) {
    std::string name = Arg(args, 0);
    if (!name.empty()) ++counts[name];
  });
  return counts;
}

}  // namespace app
