#include "sdk/analytics/ad_impression_tracker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/settings/stored_settings.h"
#include "framework/bridges/firebase_service.h"
#include "framework/core/core.h"
#include "framework/logger/log.h"
#include "sdk/conversion_reporter.h"

namespace Talvex::Zeph {

namespace {

// The invariant culture's shortest round-trip text of a double ("0.35", "1", "1E-05").
std::string InvariantText(double value) {
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  // std::to_chars writes "1e-05"; the invariant culture writes "1E-05".
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

// Reads a number the way a lenient invariant-culture parse does: blanks around it, a leading sign
// or parentheses for a negative value, group separators ",", a decimal point and an exponent.
std::optional<double> ParseInvariant(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  std::string_view body = digits;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    if (negative) return std::nullopt;
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
    return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return negative ? -value : value;
}

std::shared_ptr<Quorvex::Firebase::IFirebaseService> Analytics() {
  return Quorvex::Core::GetService<Quorvex::Firebase::IFirebaseService>();
}

}  // namespace

std::string AdImpressionTracker::FloorEventName(double floor) {
  std::string text = InvariantText(floor);
  std::replace(text.begin(), text.end(), '.', '_');
  return "ad_revenue_over_" + text;
}

void AdImpressionTracker::GetLifetimeRevenue() {
  lifetimeRevenue = 0;
  if (!engine::StoredSettings::HasKey(kLifetimeRevenueKey)) return;
  const std::string stored = engine::StoredSettings::GetString(kLifetimeRevenueKey);
  auto parsed = ParseInvariant(stored);
  // A revenue that is not a finite amount of 0 or more would poison every later sum and floor
  // test (NaN compares false, infinity passes every floor at once), so it counts as 0 like an
  // unreadable one and is overwritten at the next impression.
  if (parsed && std::isfinite(*parsed) && *parsed >= 0) {
    lifetimeRevenue = *parsed;
  } else {
    Quorvex::Log::Warning("AdImpressionTracker :: stored lifetime revenue '" + stored +
                          "' is not a revenue; counting from 0");
  }
}

void AdImpressionTracker::TrackImpression(const std::map<std::string, std::any>& impressionDict,
                                          const std::string& adMediation, std::optional<double> revenue) {
  (void)impressionDict;
  (void)adMediation;
  IncreaseLifetimeRevenue(revenue);
}

void AdImpressionTracker::IncreaseLifetimeRevenue(std::optional<double> revenue) {
  // One amount from the ad network that is not a revenue (NaN, infinite, negative) would poison
  // the lifetime sum for good, as a stored one would: it counts as no revenue.
  if (revenue && (!std::isfinite(*revenue) || *revenue < 0)) {
    Quorvex::Log::Warning("AdImpressionTracker :: impression revenue '" + InvariantText(*revenue) +
                          "' is not a revenue; not counted");
    revenue.reset();
  }
  if (revenue) lifetimeRevenue += *revenue;
  if (ConversionReporter* reporter = ConversionReporter::Instance)
    reporter->UpdateConversionValue(static_cast<float>(lifetimeRevenue));
  auto analytics = Analytics();
  while (actualFloor < static_cast<int>(revenueFloors.size()) &&
         lifetimeRevenue > revenueFloors[static_cast<std::size_t>(actualFloor)]) {
    double floor = revenueFloors[static_cast<std::size_t>(actualFloor)];
    ++actualFloor;
    if (analytics) analytics->LogEventOnce(FloorEventName(floor));
  }
  SaveLifetimeRevenue();
}

void AdImpressionTracker::SaveLifetimeRevenue() {
  engine::StoredSettings::SetString(kLifetimeRevenueKey, InvariantText(lifetimeRevenue));
}

}  // namespace Talvex::Zeph
