// wendlow sim: the city headless at full speed with the autoplay driver.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/autoplay/autoplay_driver.h"
#include "app/commands/play_command.h"
#include "app/game_session.h"
#include "app/sim/sim_report.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/progress/character.h"
#include "game/save/save_load.h"
#include "game/seats/ai_bus.h"
#include "game/stations/passenger_type.h"

namespace app {

namespace {

long Total(const std::array<long, 5>& a) { return a[0] + a[1] + a[2] + a[3] + a[4]; }

SimSample Sample(double t, const AutoplayDriver& driver) {
  SimSample s;
  s.t = t;
  s.deliveries = driver.deliveries;
  if (Character* c = Character::Instance.get()) {
    s.money = c->myMoney;
    s.driverLevel = c->driverSkill;
    s.busLevel = c->busLevel;
    s.ticketLevel = c->ticketPriceUpgrade;
  }
  return s;
}

std::string Summary(const SimOptions& o, const AutoplayDriver& d, double simulated, double wall, long frames,
                    long long steps, long peakKb, bool json) {
  Character* c = Character::Instance.get();
  std::ostringstream out;
  auto districts = [&] {
    std::string list;
    if (!c) return list;
    int flags[5] = {c->city1, c->city2, c->city3, c->city4, c->city5};
    for (int i = 0; i < 5; ++i)
      if (flags[i]) list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
    return list;
  };
  int helpers = c ? c->helperBus1 + c->helperBus2 + c->helperBus3 : 0;
  double ratio = wall > 0 ? simulated / wall : 0;
  if (json) {
    out << "{\"seed\": " << o.seed << ", \"simulated_seconds\": " << simulated
        << ", \"wall_seconds\": " << wall << ", \"speed_ratio\": " << ratio
        << ", \"money\": " << (c ? c->myMoney : 0) << ", \"money_earned\": " << d.moneyEarned
        << ", \"deliveries\": {";
    for (int i = 0; i < 5; ++i)
      out << (i ? ", " : "") << '"' << kPassengerColours[i].label << "\": " << d.deliveries[i];
    out << "}, \"driver_level\": " << (c ? c->driverSkill : 0) << ", \"bus_level\": " << (c ? c->busLevel : 0)
        << ", \"ticket_level\": " << (c ? c->ticketPriceUpgrade : 0) << ", \"districts_open\": ["
        << districts() << "], \"helper_buses\": " << helpers
        << ", \"saves_written\": " << SaveLoad::SaveCount() << ", \"physics_steps\": " << steps
        << ", \"frames\": " << frames << ", \"peak_memory_kb\": " << peakKb << "}\n";
  } else {
    out << "Wendlow simulation, seed " << o.seed << ": " << simulated / 60 << " minutes in " << wall << " s ("
        << ratio << " times real time)\n"
        << "  money " << (c ? c->myMoney : 0) << " (earned " << d.moneyEarned << ")\n  deliveries";
    for (int i = 0; i < 5; ++i) out << ' ' << kPassengerColours[i].label << ' ' << d.deliveries[i];
    out << "\n  driver level " << (c ? c->driverSkill : 0) << ", bus level " << (c ? c->busLevel : 0)
        << ", ticket level " << (c ? c->ticketPriceUpgrade : 0) << "\n  districts open: " << districts()
        << "; helper buses: " << helpers << "\n  saves " << SaveLoad::SaveCount() << ", physics steps "
        << steps << ", frames " << frames << "\n";
  }
  return out.str();
}

}  // namespace

int RunSim(const SimOptions& options) {
  GameSession session({options.dataDir, options.seed, /*headless=*/true, /*logToConsole=*/false});
  if (!session.Start("city", false)) return 1;
  engine::Runtime& runtime = session.runtime();
  runtime.Frame();  // the scene's first update
  AutoplayDriver* driver = session.EnableAutoplay();
  if (!driver) {
    std::fprintf(stderr, "wendlow sim: the city has no player's bus\n");
    return 1;
  }
  SimRecord record;
  record.seed = options.seed;
  auto started = std::chrono::steady_clock::now();
  const long frames = static_cast<long>(options.minutes * 60 * 60 + 0.5);
  for (long f = 1; f <= frames; ++f) {
    runtime.Frame();
    if (f % 600 == 0) record.samples.push_back(Sample(f / 60.0, *driver));
    if (f % 3600 == 0) {
      Character* c = Character::Instance.get();
      std::fprintf(stderr, "sim: minute %ld of %g: money %lld, deliveries %ld, bus level %d, doing: %s\n",
                   f / 3600, options.minutes, static_cast<long long>(c ? c->myMoney : 0),
                   Total(driver->deliveries), c ? c->busLevel : 0, driver->goalName().c_str());
    }
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  record.moments = driver->moments;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fputs(Summary(options, *driver, frames / 60.0, wall, frames, runtime.physicsSteps(), usage.ru_maxrss,
                     options.json)
                 .c_str(),
             stdout);
  if (!options.report.empty()) {
    std::string error;
    if (!WriteSimReport(record, options.report, &error)) {
      std::fprintf(stderr, "wendlow sim: could not write the report: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "sim: report written to %s\n", options.report.c_str());
  }
  SaveLoad::Flush();
  return 0;
}

}  // namespace app
