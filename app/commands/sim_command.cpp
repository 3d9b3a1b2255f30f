#include "app/commands/sim_command.h"

#include <sys/resource.h>
#include <CLI/CLI.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_driver.h"
#include "app/cli_checks.h"
#include "app/commands/device_command.h"
#include "app/data_folder.h"
#include "app/game_session.h"
#include "app/sim/ads_summary.h"
#include "app/sim/sdk_watch.h"
#include "app/sim/sim_report.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "framework/json/json.h"
#include "game/progress/character.h"
#include "game/save/save_load.h"
#include "game/stations/passenger_type.h"

namespace app {

namespace {

long Total(const std::array<long, 5>& a) { return a[0] + a[1] + a[2] + a[3] + a[4]; }

SimSample Sample(double t, const AutoplayDriver& driver) {
  SimSample s;
  s.t = t;
  s.deliveries = driver.deliveries;
  if (auto* ads = driver.gameObject().GetComponent<AutoplayAds>()) s.adRevenue = ads->Counts().revenue;
  if (Character* c = Character::Instance.get()) {
    s.money = c->myMoney;
    s.driverLevel = c->driverSkill;
    s.busLevel = c->busLevel;
    s.ticketLevel = c->ticketPriceUpgrade;
  }
  return s;
}

// The summary's deliveries, by colour.
struct Deliveries {
  long red = 0, blue = 0, green = 0, pink = 0, orange = 0;
  QUORVEX_JSON_RECORD(Deliveries, Field("red", &Deliveries::red), Field("blue", &Deliveries::blue),
                      Field("green", &Deliveries::green), Field("pink", &Deliveries::pink),
                      Field("orange", &Deliveries::orange))
};

// The end of a run. Its JSON keys are a stable interface: scripts read them.
struct Summary {
  std::uint64_t seed = 0;
  double simulated_seconds = 0;
  double wall_seconds = 0;
  double speed_ratio = 0;
  std::int64_t money = 0;
  std::int64_t money_earned = 0;
  Deliveries deliveries;
  int driver_level = 0;
  int bus_level = 0;
  int ticket_level = 0;
  std::vector<int> districts_open;
  int helper_buses = 0;
  std::uint64_t saves_written = 0;
  long long physics_steps = 0;
  long frames = 0;
  long peak_memory_kb = 0;
  double longest_goal_seconds = 0;  // the autoplay driver's longest-held goal
  AdsSummary ads;
  SdkSummary sdk;                   // the publisher SDK's start-up and ads
  QUORVEX_JSON_RECORD(
      Summary, Field("seed", &Summary::seed), Field("simulated_seconds", &Summary::simulated_seconds),
      Field("wall_seconds", &Summary::wall_seconds), Field("speed_ratio", &Summary::speed_ratio),
      Field("money", &Summary::money), Field("money_earned", &Summary::money_earned),
      Field("deliveries", &Summary::deliveries), Field("driver_level", &Summary::driver_level),
      Field("bus_level", &Summary::bus_level), Field("ticket_level", &Summary::ticket_level),
      Field("districts_open", &Summary::districts_open), Field("helper_buses", &Summary::helper_buses),
      Field("saves_written", &Summary::saves_written), Field("physics_steps", &Summary::physics_steps),
      Field("frames", &Summary::frames), Field("peak_memory_kb", &Summary::peak_memory_kb),
      Field("longest_goal_seconds", &Summary::longest_goal_seconds), Field("sdk", &Summary::sdk),
      Field("ads", &Summary::ads))
};

Summary Summarise(const SimOptions& o, const AutoplayDriver& d, double simulated, double wall, long frames,
                  long long steps, long peakKb) {
  Summary s;
  s.seed = o.run.seed;
  s.simulated_seconds = simulated;
  s.wall_seconds = wall;
  s.speed_ratio = wall > 0 ? simulated / wall : 0;
  s.money_earned = d.moneyEarned;
  s.deliveries = {d.deliveries[0], d.deliveries[1], d.deliveries[2], d.deliveries[3], d.deliveries[4]};
  if (Character* c = Character::Instance.get()) {
    s.money = c->myMoney;
    s.driver_level = c->driverSkill;
    s.bus_level = c->busLevel;
    s.ticket_level = c->ticketPriceUpgrade;
    const int open[5] = {c->city1, c->city2, c->city3, c->city4, c->city5};
    for (int i = 0; i < 5; ++i)
      if (open[i]) s.districts_open.push_back(i + 1);
    s.helper_buses = c->helperBus1 + c->helperBus2 + c->helperBus3;
  }
  s.saves_written = SaveLoad::SavesWritten();
  s.physics_steps = steps;
  s.frames = frames;
  s.peak_memory_kb = peakKb;
  s.longest_goal_seconds = d.longestGoalSeconds;
  if (auto* ads = d.gameObject().GetComponent<AutoplayAds>()) s.ads = SummariseAds(ads->Counts());
  return s;
}

std::string Text(const Summary& s) {
  std::ostringstream out;
  const long delivered[5] = {s.deliveries.red, s.deliveries.blue, s.deliveries.green, s.deliveries.pink,
                             s.deliveries.orange};
  std::string districts;
  for (int n : s.districts_open) districts += (districts.empty() ? "" : ", ") + std::to_string(n);
  out << "Wendlow simulation, seed " << s.seed << ": " << s.simulated_seconds / 60 << " minutes in "
      << s.wall_seconds << " s (" << s.speed_ratio << " times real time)\n"
      << "  money " << s.money << " (earned " << s.money_earned << ")\n  deliveries";
  for (int i = 0; i < 5; ++i) out << ' ' << kPassengerColours[i].label << ' ' << delivered[i];
  out << "\n  driver level " << s.driver_level << ", bus level " << s.bus_level << ", ticket level "
      << s.ticket_level << "\n  districts open: " << districts << "; helper buses: " << s.helper_buses
      << "\n  saves " << s.saves_written << ", physics steps " << s.physics_steps << ", frames " << s.frames
      << "\n  longest goal held " << s.longest_goal_seconds << " s\n";
  auto at = [](const std::optional<double>& t) {
    std::ostringstream o;
    if (t)
      o << *t << " s";
    else
      o << "never";
    return o.str();
  };
  long events = 0;
  for (const auto& [name, count] : s.sdk.analytics_events) events += count;
  out << "  sdk: attribution " << at(s.sdk.attribution_started_at) << ", ads started "
      << at(s.sdk.initialization_complete_at) << ", first ad loaded " << at(s.sdk.first_ad_loaded_at)
      << "; conversion " << s.sdk.conversion.value_or("none") << ", lifetime revenue $"
      << s.sdk.lifetime_revenue << ", analytics events " << events << "\n";
  const AdsSummary& a = s.ads;
  out << "  ads: interstitials " << a.interstitial.requested << " asked, " << a.interstitial.shown_mediation
      << " mediation + " << a.interstitial.shown_crosspromo << " cross-promotion; videos "
      << a.rewarded.requested << " asked, " << a.rewarded.shown_mediation << " + "
      << a.rewarded.shown_crosspromo << ", " << a.rewarded.earned << " earned; banners "
      << a.banner.shown_mediation << " + " << a.banner.shown_crosspromo << "; granted " << a.granted.money
      << " money, " << a.granted.bus_levels << " bus and " << a.granted.ticket_levels
      << " ticket levels; revenue $" << a.revenue << "\n";
  return out.str();
}

// One run in dataDir: the summary on stdout, the report when asked.
int Simulate(const SimOptions& options, const std::string& dataDir) {
  GameSession session(GameSession::For(options.run, dataDir));
  if (!session.Start("city", false)) return 1;
  engine::Runtime& runtime = session.runtime();
  runtime.Frame();  // the scene's first update
  AutoplayDriver* driver = session.EnableAutoplay();
  if (!driver) {
    std::fprintf(stderr, "wendlow sim: the city has no player's bus\n");
    return 1;
  }
  SdkWatch sdkWatch;
  sdkWatch.Observe();
  SimRecord record;
  record.seed = options.run.seed;
  auto started = std::chrono::steady_clock::now();
  const long frames = static_cast<long>(options.minutes * 60 * 60 + 0.5);
  for (long f = 1; f <= frames; ++f) {
    runtime.Frame();
    sdkWatch.Observe();
    if (f % 600 == 0) record.samples.push_back(Sample(f / 60.0, *driver));
    if (f % 3600 == 0) {
      Character* c = Character::Instance.get();
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      std::fprintf(
          stderr,
          "sim: minute %ld of %g: money %lld, deliveries %ld, bus level %d, doing: %s; %.2f s so far\n",
          f / 3600, options.minutes, static_cast<long long>(c ? c->myMoney : 0), Total(driver->deliveries),
          c ? c->busLevel : 0, driver->goalName().c_str(), elapsed);
    }
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  record.moments = driver->moments;
  if (auto* ads = driver->gameObject().GetComponent<AutoplayAds>()) record.ads = ads->moments();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  Summary summary =
      Summarise(options, *driver, frames / 60.0, wall, frames, runtime.physicsSteps(), usage.ru_maxrss);
  summary.sdk = sdkWatch.Finish();
  if (options.json)
    std::fputs((Quorvex::Serialization::Json::SerializeToString(summary) + "\n").c_str(), stdout);
  else
    std::fputs(Text(summary).c_str(), stdout);
  if (!options.report.empty()) {
    std::string error;
    if (!WriteSimReport(record, options.report, &error)) {
      std::fprintf(stderr, "wendlow sim: could not write the report: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "sim: report written to %s\n", options.report.c_str());
  }
  return 0;
}

}  // namespace

int RunSim(const SimOptions& options) {
  if (options.run.scene != "city") {
    std::fprintf(stderr, "wendlow sim: only the city can be simulated (its autoplay driver plays the bus)\n");
    return 1;
  }
  if (!UseDeviceOption(options.run.deviceFile)) return 1;
  std::string error;
  auto folder = PrepareDataFolder(options.run.dataDir, /*freshByDefault=*/true, &error);
  if (!folder) {
    std::fprintf(stderr, "wendlow sim: cannot use the data folder %s: %s\n",
                 options.run.dataDir.empty() ? "(a fresh one)" : options.run.dataDir.c_str(), error.c_str());
    return 1;
  }
  if (folder->fresh)
    std::fprintf(stderr, "wendlow sim: this run keeps its data in a fresh data folder %s (%s)\n",
                 folder->path.c_str(),
                 options.keep ? "kept afterwards" : "removed afterwards; --keep keeps it");
  int code = Simulate(options, folder->path);
  if (!options.keep) RemoveFreshFolder(*folder);
  return code;
}

void AddSimCommand(CLI::App& cli, int& exitCode) {
  auto options = std::make_shared<SimOptions>();
  CLI::App* command =
      cli.add_subcommand("sim", "Run the game headless at full speed with the autoplay driver");
  AddRunOptions(*command, options->run);
  command->add_option("--minutes", options->minutes, "simulated minutes")
      ->required()
      ->check(FiniteNumber(0, /*lowIncluded=*/false, 10080));
  command->add_flag("--keep", options->keep, "keep the fresh data folder of a run without --data-dir");
  command->add_option("--report", options->report, "write an HTML report to this file");
  command->add_flag("--json", options->json, "print the summary as JSON");
  command->callback([options, &exitCode] {
    options->run.autoplay = true;  // the simulation is always played by the driver
    exitCode = RunSim(*options);
  });
}

}  // namespace app
