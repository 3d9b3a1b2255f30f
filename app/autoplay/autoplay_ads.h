#pragma once

// The autoplay driver's hand on the ads, and the run's ad statistics. It presses the bonus
// button when it appears, and a video button of the upgrade panel when a level is affordable
// only by video (at most one such video per 90 s, as a player would), never while a full-screen
// ad covers the game. It counts what the game asked for, what was shown from which source, what
// the videos granted and the ad revenue, and keeps a timeline for the report.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/sim/sim_report.h"
#include "engine/core/behaviour.h"

namespace app {

struct AdKindCounts {
  long requested = 0, shown_mediation = 0, shown_crosspromo = 0, failed = 0, earned = 0;
};

struct AdsCounts {
  AdKindCounts interstitial, rewarded;
  long banner_mediation = 0, banner_crosspromo = 0;
  std::int64_t granted_money = 0;
  long granted_bus_levels = 0, granted_ticket_levels = 0;
  double revenue = 0;  // US dollars of paid impressions in this run
};

class AutoplayAds : public engine::Behaviour {
 public:
  // Seconds of game time between two upgrade videos.
  static constexpr double kUpgradeVideoSeconds = 90;

  // The counts so far; failed = requested minus shown.
  AdsCounts Counts() const;
  // Every ad shown, at its unscaled time.
  const std::vector<SimAdMoment>& moments() const { return moments_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Hook();
  void Press();
  void Shown(const std::string& kind, bool crossPromo);
  void CorrectLastToMediation(const std::string& kind);
  double Now() const;
  double LifetimeRevenue() const;

  AdsCounts counts_;
  std::vector<SimAdMoment> moments_;
  double revenueAtStart_ = 0;
  double lastUpgradeVideo_ = 0;  // the first upgrade video at 90 s at the earliest
  bool hooked_ = false;
  bool videoPending_ = false;
  std::vector<std::function<void()>> unhook_;
};

}  // namespace app
