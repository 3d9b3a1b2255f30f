/*
 * Turns a run's ad counters into nested records that serialise to JSON. SummariseAds copies an
 * AdsCounts into one AdsSummary, whose members are the records per ad format, so the nesting of
 * the structs gives the nesting of the keys. Every member starts at zero, so a record that is
 * never filled still holds defined values.
 */
#pragma once

// The `ads` object of the `sim` summary: what the game asked for, what was shown from which
// source, what the videos granted, and the ad revenue of the run. Its keys are a stable interface.

#include <cstdint>

#include "app/autoplay/autoplay_ads.h"
#include "framework/json/json.h"
#include "framework/json/json_record.h"

namespace app {

// A new counter needs three edits that stay in step: the member, its Field entry, and its place in
// the matching brace list of SummariseAds.
struct FullscreenAdsSummary {
  long requested = 0, shown_mediation = 0, shown_crosspromo = 0, failed = 0;
  QUORVEX_JSON_RECORD(FullscreenAdsSummary, Field("requested", &FullscreenAdsSummary::requested),
                      Field("shown_mediation", &FullscreenAdsSummary::shown_mediation),
                      Field("shown_crosspromo", &FullscreenAdsSummary::shown_crosspromo),
                      Field("failed", &FullscreenAdsSummary::failed))
};

struct RewardedAdsSummary {
  long requested = 0, shown_mediation = 0, shown_crosspromo = 0, failed = 0, earned = 0;
  QUORVEX_JSON_RECORD(RewardedAdsSummary, Field("requested", &RewardedAdsSummary::requested),
                      Field("shown_mediation", &RewardedAdsSummary::shown_mediation),
                      Field("shown_crosspromo", &RewardedAdsSummary::shown_crosspromo),
                      Field("failed", &RewardedAdsSummary::failed),
                      Field("earned", &RewardedAdsSummary::earned))
};

struct BannerAdsSummary {
  long shown_mediation = 0, shown_crosspromo = 0;
  QUORVEX_JSON_RECORD(BannerAdsSummary, Field("shown_mediation", &BannerAdsSummary::shown_mediation),
                      Field("shown_crosspromo", &BannerAdsSummary::shown_crosspromo))
};

struct GrantedSummary {
  std::int64_t money = 0;
  long bus_levels = 0, ticket_levels = 0;
  QUORVEX_JSON_RECORD(GrantedSummary, Field("money", &GrantedSummary::money),
                      Field("bus_levels", &GrantedSummary::bus_levels),
                      Field("ticket_levels", &GrantedSummary::ticket_levels))
};

struct AdsSummary {
  FullscreenAdsSummary interstitial;
  RewardedAdsSummary rewarded;
  BannerAdsSummary banner;
  GrantedSummary granted;
  double revenue = 0;  // US dollars
  QUORVEX_JSON_RECORD(AdsSummary, Field("interstitial", &AdsSummary::interstitial),
                      Field("rewarded", &AdsSummary::rewarded), Field("banner", &AdsSummary::banner),
                      Field("granted", &AdsSummary::granted), Field("revenue", &AdsSummary::revenue))
};

inline AdsSummary SummariseAds(const AdsCounts& c) {
  AdsSummary s;
  // The brace lists fill members by position, so their order must follow the declarations above.
  // Swapping two counters of the same type still compiles: with failed and earned exchanged in the
  // rewarded list, 2 and 7 would be reported as 7 and 2. A narrowing conversion, such as a
  // floating-point counter going into a long, is rejected at compile time.
  s.interstitial = {c.interstitial.requested, c.interstitial.shown_mediation, c.interstitial.shown_crosspromo,
                    c.interstitial.failed};
  s.rewarded = {c.rewarded.requested, c.rewarded.shown_mediation, c.rewarded.shown_crosspromo,
                c.rewarded.failed, c.rewarded.earned};
  s.banner = {c.banner_mediation, c.banner_crosspromo};
  s.granted = {c.granted_money, c.granted_bus_levels, c.granted_ticket_levels};
  s.revenue = c.revenue;
  return s;
}

}  // namespace app
