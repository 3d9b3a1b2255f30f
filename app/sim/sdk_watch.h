#pragma once
// What a simulation reports of the publisher SDK: when attribution started, when the ad provider's
// start began (InitializationComplete) and when the first ad finished loading (game seconds, none
// when never), the install's conversion outcome, the lifetime ad revenue, and how many times each
// analytics event reached the device.

#include <map>
#include <optional>
#include <string>

#include "framework/json/json_record.h"

namespace app {

struct SdkSummary {
  std::optional<double> attribution_started_at;
  std::optional<double> initialization_complete_at;
  std::optional<double> first_ad_loaded_at;
  // "organic", "non-organic", "failure" (also the attribution's time-out), or none.
  std::optional<std::string> conversion;
  double lifetime_revenue = 0;
  std::map<std::string, long> analytics_events;
  QUORVEX_JSON_RECORD(SdkSummary, Field("attribution_started_at", &SdkSummary::attribution_started_at),
                      Field("initialization_complete_at", &SdkSummary::initialization_complete_at),
                      Field("first_ad_loaded_at", &SdkSummary::first_ad_loaded_at),
                      Field("conversion", &SdkSummary::conversion),
                      Field("lifetime_revenue", &SdkSummary::lifetime_revenue),
                      Field("analytics_events", &SdkSummary::analytics_events))
};

// Watches the SDK frame by frame (Observe after each frame of the run) without starting it.
class SdkWatch {
 public:
  SdkWatch();
  ~SdkWatch();
  SdkWatch(const SdkWatch&) = delete;
  SdkWatch& operator=(const SdkWatch&) = delete;

  // Notes the milestones reached by now (main thread, after a frame).
  void Observe();
  // The summary at the end of the run: the milestones, the revenue, and the analytics events
  // counted in the device call log (flushed first).
  SdkSummary Finish();

 private:
  struct State;
  State* state_;
};

// The install's conversion outcome as the device's analytics client heard of it, or none.
std::optional<std::string> ConversionOutcome(const std::string& callLogText);
// The analytics events in a device call log's text: each "logEvent" of the analytics client,
// by event name.
std::map<std::string, long> CountAnalyticsEvents(const std::string& callLogText);

}  // namespace app
