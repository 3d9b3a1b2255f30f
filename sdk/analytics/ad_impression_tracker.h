#pragma once
// AdImpressionTracker: the install's lifetime ad revenue (US dollars, kept in the stored setting
// "Zeph_LIFETIME_REVENUE") and its milestones: once per install each, the events
// "ad_revenue_over_0_1" ... "ad_revenue_over_2" when the revenue passes 0.1, 0.2, 0.3, 0.4, 0.5, 1
// and 2 dollars. A child "AdImpressionTracker" of the mediation provider. Main thread only.

#include <any>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"

namespace Talvex::Zeph {

class AdImpressionTracker : public engine::Behaviour {
 public:
  static constexpr const char* kLifetimeRevenueKey = "Zeph_LIFETIME_REVENUE";
  static constexpr std::array<double, 7> revenueFloors = {0.1, 0.2, 0.3, 0.4, 0.5, 1, 2};

  // Loads the stored lifetime revenue; a value that is missing, does not parse, or is not a
  // finite number of 0 or more counts as 0.
  void GetLifetimeRevenue();
  // One paid impression: its record, the mediation's name and its revenue (none: no revenue).
  void TrackImpression(const std::map<std::string, std::any>& impressionDict, const std::string& adMediation,
                       std::optional<double> revenue);
  // Adds the revenue, reports it to the conversion reporter, logs the floors it passes and stores
  // the new lifetime revenue.
  void IncreaseLifetimeRevenue(std::optional<double> revenue);

  // The milestone event of a floor: "ad_revenue_over_" and the floor with "." as "_".
  static std::string FloorEventName(double floor);

  double lifetimeRevenue = 0;
  // The index of the next floor to pass (0 at every start).
  int actualFloor = 0;

 private:
  void SaveLifetimeRevenue();
};

}  // namespace Talvex::Zeph
