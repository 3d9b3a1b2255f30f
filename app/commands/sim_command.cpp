/*
 * Registers the `sim` command and carries it out: plays the city headless, frame by frame, and
 * reports what the run achieved and what it cost. AddSimCommand binds the options, and its
 * callback calls RunSim, which settles the data folder and hands it to Simulate. Simulate drives
 * the runtime for a fixed number of frames while the driver, the SDK watch, the samples and, when
 * profiling, a ProfileTally gather figures. Summarise and ProfileTally::Make then turn these into
 * plain records, printed on stdout as text or JSON; progress and errors go to stderr.
 */
#include "app/commands/sim_command.h"

#include <sys/resource.h>
#include <CLI/CLI.hpp>

#include <algorithm>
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
#include "engine/core/allocation_count.h"
#include "engine/core/object.h"
#include "engine/core/profile.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "framework/json/json.h"
#include "game/progress/character.h"
#include "game/save/save_load.h"
#include "game/stations/passenger_type.h"

namespace app {

namespace {

long Total(const std::array<long, 5>& a) { return a[0] + a[1] + a[2] + a[3] + a[4]; }

// Reads the driver's totals and the Character singleton as they are now; t is in game seconds. If
// the ads component or the character is absent, the fields it would fill keep SimSample's
// defaults.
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
  // Summarise fills these by position from the driver's deliveries array, so reordering them would
  // silently credit one colour's passengers to another.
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
  // District numbers from 1, not indexes: with city1 and city3 open it holds 1 and 3.
  std::vector<int> districts_open;
  int helper_buses = 0;
  std::uint64_t saves_written = 0;
  long long physics_steps = 0;
  long frames = 0;
  long peak_memory_kb = 0;
  double longest_goal_seconds = 0;  // the autoplay driver's longest-held goal
  AdsSummary ads;
  SdkSummary sdk;  // the publisher SDK's start-up and ads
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

// Wall seconds (or microseconds per frame) by phase of the frame; "other" is the rest of the
// frame (input, main-thread dispatch, tweens, animators, drawing, destruction, network waits).
struct PhaseTimes {
  // ProfileTally::Make also assigns a whole PhaseTimes by position, so a member added or moved
  // here has to be added or moved there too.
  double fixed_updates = 0, physics_step = 0, physics_callbacks = 0, updates = 0, routines = 0,
         late_updates = 0, navigation = 0, saves = 0, other = 0;
  QUORVEX_JSON_RECORD(PhaseTimes, Field("fixed_updates", &PhaseTimes::fixed_updates),
                      Field("physics_step", &PhaseTimes::physics_step),
                      Field("physics_callbacks", &PhaseTimes::physics_callbacks),
                      Field("updates", &PhaseTimes::updates), Field("routines", &PhaseTimes::routines),
                      Field("late_updates", &PhaseTimes::late_updates),
                      Field("navigation", &PhaseTimes::navigation), Field("saves", &PhaseTimes::saves),
                      Field("other", &PhaseTimes::other))
};

// The "profile" object of `sim --profile`.
struct Profile {
  PhaseTimes seconds;                         // wall seconds over the run
  PhaseTimes microseconds_per_frame;          // the same per frame
  double frame_microseconds = 0;              // wall time of a frame, mean
  double allocations_per_frame = 0;           // heap allocations of the main thread per frame, mean
  double frames_without_allocation = 0;       // share of the frames that allocated nothing
  std::uint64_t allocations = 0;              // heap allocations of the main thread in all the frames
  PhaseTimes allocations_per_frame_by_phase;  // the same mean, by the phase that made them
  // Frames that made or destroyed no engine object (no passenger, effect or label came or went):
  // their share, and their allocations per frame, mean.
  double frames_without_object_changes = 0;
  double allocations_per_frame_without_object_changes = 0;
  QUORVEX_JSON_RECORD(Profile, Field("seconds", &Profile::seconds),
                      Field("microseconds_per_frame", &Profile::microseconds_per_frame),
                      Field("frame_microseconds", &Profile::frame_microseconds),
                      Field("allocations_per_frame", &Profile::allocations_per_frame),
                      Field("frames_without_allocation", &Profile::frames_without_allocation),
                      Field("allocations", &Profile::allocations),
                      Field("allocations_per_frame_by_phase", &Profile::allocations_per_frame_by_phase),
                      Field("frames_without_object_changes", &Profile::frames_without_object_changes),
                      Field("allocations_per_frame_without_object_changes",
                            &Profile::allocations_per_frame_without_object_changes))
};

// What the frames of a profiled run cost, gathered frame by frame.
struct ProfileTally {
  // Time inside Frame() only. The SDK watch, the samples and the progress lines run between frames
  // and count in the run's wall time but not here.
  double frameSeconds = 0;
  std::uint64_t allocations = 0;
  long quietFrames = 0;
  long steadyFrames = 0;                // frames that made or destroyed no object
  std::uint64_t steadyAllocations = 0;  // their allocations

  // One frame's figures: its wall time, allocations and whether objects came or went.
  void Add(double seconds, std::uint64_t made, bool objectsChanged) {
    frameSeconds += seconds;
    allocations += made;
    quietFrames += made == 0;
    if (!objectsChanged) {
      ++steadyFrames;
      steadyAllocations += made;
    }
  }

  // Divides the tallied sums into means and shares, and takes the figures of each phase from the
  // engine's profiler, which keeps its own totals. The tally does not count its frames, so frames
  // must equal the number of Add calls.
  Profile Make(long frames) const {
    using engine::profile::Phase;
    Profile p;
    // Indexed by the value of Phase, so the entries must stand in enum order. The loop below runs
    // to Phase::kCount: a phase added there without a pointer in both arrays would make it write
    // past their ends.
    double* slots[] = {&p.seconds.fixed_updates, &p.seconds.physics_step, &p.seconds.physics_callbacks,
                       &p.seconds.updates,       &p.seconds.routines,     &p.seconds.late_updates,
                       &p.seconds.navigation,    &p.seconds.saves};
    double* allocationSlots[] = {
        &p.allocations_per_frame_by_phase.fixed_updates,     &p.allocations_per_frame_by_phase.physics_step,
        &p.allocations_per_frame_by_phase.physics_callbacks, &p.allocations_per_frame_by_phase.updates,
        &p.allocations_per_frame_by_phase.routines,          &p.allocations_per_frame_by_phase.late_updates,
        &p.allocations_per_frame_by_phase.navigation,        &p.allocations_per_frame_by_phase.saves};
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    double phases = 0;
    std::uint64_t phaseAllocations = 0;
    for (int i = 0; i < static_cast<int>(Phase::kCount); ++i) {
      *slots[i] = engine::profile::Seconds(static_cast<Phase>(i));
      phases += *slots[i];
      const std::uint64_t made = engine::profile::Allocations(static_cast<Phase>(i));
      *allocationSlots[i] = static_cast<double>(made) / n;
      phaseAllocations += made;
    }
    // What no phase accounts for: 2.0 s of frames with 1.7 s in phases leaves 0.3 s. The floor at
    // zero covers phases that add up to more than the frames.
    p.seconds.other = std::max(0.0, frameSeconds - phases);
    // The counts are unsigned, so subtracting a larger phase sum would wrap round to a huge
    // number; the comparison gives 0 instead.
    p.allocations_per_frame_by_phase.other =
        static_cast<double>(allocations > phaseAllocations ? allocations - phaseAllocations : 0) / n;
    p.frames_without_object_changes = static_cast<double>(steadyFrames) / n;
    // Divided by the steady frames, not by all of them: with 100 frames, 40 of them steady and 80
    // allocations in those, the share is 0.4 and this mean is 2.
    p.allocations_per_frame_without_object_changes =
        steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
    auto perFrame = [&](double s) { return s * 1e6 / n; };
    p.microseconds_per_frame = {perFrame(p.seconds.fixed_updates),
                                perFrame(p.seconds.physics_step),
                                perFrame(p.seconds.physics_callbacks),
                                perFrame(p.seconds.updates),
                                perFrame(p.seconds.routines),
                                perFrame(p.seconds.late_updates),
                                perFrame(p.seconds.navigation),
                                perFrame(p.seconds.saves),
                                perFrame(p.seconds.other)};
    p.frame_microseconds = perFrame(frameSeconds);
    p.allocations = allocations;
    p.allocations_per_frame = static_cast<double>(allocations) / n;
    p.frames_without_allocation = static_cast<double>(quietFrames) / n;
    return p;
  }
};

std::string ProfileText(const Profile& p) {
  std::ostringstream out;
  const PhaseTimes& t = p.microseconds_per_frame;
  out << "  profile, microseconds per frame (" << p.frame_microseconds << " in all): fixed updates "
      << t.fixed_updates << ", physics step " << t.physics_step << ", physics callbacks "
      << t.physics_callbacks << ", updates " << t.updates << ", routines " << t.routines << ", late updates "
      << t.late_updates << ", navigation " << t.navigation << ", saves " << t.saves << ", other " << t.other
      << "\n  allocations per frame " << p.allocations_per_frame << " (" << p.frames_without_allocation * 100
      << " % of the frames allocate nothing); in the " << p.frames_without_object_changes * 100
      << " % of the frames that make or destroy no object: " << p.allocations_per_frame_without_object_changes
      << "\n";
  return out.str();
}

// Copies the end state into the record, except sdk, which Simulate adds from its watch. Without a
// character the money, levels, districts and helper buses stay zero or empty, while the driver's
// own figures are still given.
Summary Summarise(const SimOptions& o, const AutoplayDriver& d, double simulated, double wall, long frames,
                  long long steps, long peakKb) {
  Summary s;
  s.seed = o.run.seed;
  s.simulated_seconds = simulated;
  s.wall_seconds = wall;
  // 600 simulated seconds in 20 wall seconds gives 30; a wall time of zero gives 0 rather than a
  // division by zero.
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
  // Back to an array in the order of kPassengerColours, so that index i picks a label and its own
  // count in the loop below.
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
  // These times are optional: a step that did not happen in the run prints "never" instead of a
  // zero that would read as the very start.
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
  // The session lives only in this function, so on every return it is torn down before RunSim
  // removes the folder its files are in.
  GameSession session(GameSession::For(options.run, dataDir));
  if (!session.Start("city", false)) return 1;
  engine::Runtime& runtime = session.runtime();
  // Runs before the clock and the loop start, so it is not among the frames counted, timed or
  // profiled.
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
  ProfileTally tally;
  // The profiler gets the same allocation counter that the loop reads, so the counts by phase and
  // by frame are in the same terms and Make can subtract one from the other.
  engine::profile::SetEnabled(options.profile, &engine::ThreadAllocationCount);
  auto started = std::chrono::steady_clock::now();
  // 60 frames a second for 60 seconds a minute, rounded to the nearest whole frame: 2.5 minutes is
  // 9000 frames. A tiny value such as 0.0001 gives 0.36 + 0.5, cut to 0, and the loop does not run
  // at all.
  const long frames = static_cast<long>(options.minutes * 60 * 60 + 0.5);
  for (long f = 1; f <= frames; ++f) {
    if (options.profile) {
      // The counters are read before the clock starts, and the clock is read again before the
      // allocation count, so this bookkeeping stays out of the frame's time.
      const std::uint64_t objectsMade = engine::Object::MadeSoFar();
      const std::uint64_t objectsDestroyed = engine::Object::DestroyedSoFar();
      const std::uint64_t before = engine::ThreadAllocationCount();
      const auto frameStart = std::chrono::steady_clock::now();
      runtime.Frame();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
      const std::uint64_t made = engine::ThreadAllocationCount() - before;
      // Both counters are compared, not the number of live objects: a frame that makes one and
      // destroys one leaves that number unchanged but still counts as a change.
      tally.Add(
          seconds, made,
          engine::Object::MadeSoFar() != objectsMade || engine::Object::DestroyedSoFar() != objectsDestroyed);
    } else {
      runtime.Frame();
    }
    sdkWatch.Observe();
    // f starts at 1, so a sample is due after each full 10 s of game time: frame 600 gives t = 10.
    // A run of 25 s has samples at 10 and 20 and none for its last 5 s.
    if (f % 600 == 0) record.samples.push_back(Sample(f / 60.0, *driver));
    // Once per simulated minute. The character is looked up anew each time; when it is null, money
    // and bus level print as 0.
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
  // Taken before the summary and the report are made, so their cost does not lower the speed
  // ratio.
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Reads the phase totals while the profiler is still on. Without --profile the tally is empty
  // and the result goes unused.
  const Profile profile = tally.Make(frames);
  engine::profile::SetEnabled(false);
  record.moments = driver->moments;
  if (auto* ads = driver->gameObject().GetComponent<AutoplayAds>()) record.ads = ads->moments();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The simulated time comes from the frames that ran, not from options.minutes, so it agrees with
  // the rounding above. On Linux ru_maxrss is already in kilobytes.
  Summary summary =
      Summarise(options, *driver, frames / 60.0, wall, frames, runtime.physicsSteps(), usage.ru_maxrss);
  summary.sdk = sdkWatch.Finish();
  if (options.json) {
    std::string text = Quorvex::Serialization::Json::SerializeToString(summary);
    // The profile is a key of its own, there only when asked for (every other key stays as it is).
    if (options.profile && !text.empty() && text.back() == '}') {
      // Opens the finished object again to add a key: {"money":5} loses its brace and becomes
      // {"money":5,"profile":{...}}.
      text.pop_back();
      text += ",\"profile\":" + Quorvex::Serialization::Json::SerializeToString(profile) + "}";
    }
    std::fputs((text + "\n").c_str(), stdout);
  } else {
    std::fputs(Text(summary).c_str(), stdout);
    if (options.profile) std::fputs(ProfileText(profile).c_str(), stdout);
  }
  // Comes after the summary is out, so a report that cannot be written makes the exit code 1 but
  // loses none of the printed figures.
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
  // Checked before the folder is prepared, so a refused device option leaves no temporary folder
  // behind.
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
  // Runs after a failed simulation too. It is also called for a folder the user named, and relies
  // on RemoveFreshFolder leaving alone a folder that is not marked fresh.
  if (!options.keep) RemoveFreshFolder(*folder);
  return code;
}

void AddSimCommand(CLI::App& cli, int& exitCode) {
  // Shared with the callback: the parser writes into these options and runs the callback after
  // this function has returned, when a plain local would be gone.
  auto options = std::make_shared<SimOptions>();
  CLI::App* command =
      cli.add_subcommand("sim", "Run the game headless at full speed with the autoplay driver");
  AddRunOptions(*command, options->run);
  // Zero is refused. The upper bound of 10080 minutes comes to 36,288,000 frames, which fits even
  // a 32-bit long.
  command->add_option("--minutes", options->minutes, "simulated minutes")
      ->required()
      ->check(FiniteNumber(0, /*lowIncluded=*/false, 10080));
  command->add_flag("--keep", options->keep, "keep the fresh data folder of a run without --data-dir");
  command->add_option("--report", options->report, "write an HTML report to this file");
  command->add_flag("--json", options->json, "print the summary as JSON");
  command->add_flag("--profile", options->profile,
                    "add the wall time per frame phase and the heap allocations per frame to the summary");
  // exitCode is held by reference, so the caller's variable must outlive the parse. The callback
  // runs once the options are filled in, so its assignment to autoplay overrides whatever parsing
  // left there.
  command->callback([options, &exitCode] {
    options->run.autoplay = true;  // the simulation is always played by the driver
    exitCode = RunSim(*options);
  });
}

}  // namespace app
