#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// What a simulation run records: one sample per simulated interval and the moments of purchases.
struct SimSample {
  double t = 0;  // simulated seconds
  std::int64_t money = 0;
  std::array<long, 5> deliveries{};  // red, blue, green, pink, orange
  int driverLevel = 1, busLevel = 1, ticketLevel = 1;
  double adRevenue = 0;  // US dollars of paid ad impressions so far
};

// An ad shown: "interstitial", "rewarded" or "banner", from cross-promotion or mediation.
struct SimAdMoment {
  double t = 0;
  std::string kind;
  bool crossPromo = false;
};

struct SimMoment {
  double t = 0;
  std::string what;  // "district 3 opened", "helper bus 1 bought", ...
};

struct SimRecord {
  std::uint64_t seed = 1;
  std::vector<SimSample> samples;
  std::vector<SimMoment> moments;
  std::vector<SimAdMoment> ads;
};

// Writes one self-contained HTML page (inline SVG, no scripts or outside files) with charts of money,
// deliveries per colour and levels over time, the purchase moments, and a separate chart of the ads
// shown over time by kind and source with the ad revenue. Returns false on a write error.
bool WriteSimReport(const SimRecord& record, const std::string& path, std::string* error = nullptr);
// The page's text.
std::string RenderSimReport(const SimRecord& record);

}  // namespace app
