#pragma once

// `wendlow sim`: the city headless at full speed with the autoplay driver.

#include <string>

#include "app/run_options.h"

namespace app {

struct SimOptions {
  SimOptions() {
    run.autoplay = true;  // the driver always plays a simulation
    run.headless = true;
  }
  RunOptions run;
  double minutes = 10;  // simulated minutes
  std::string report;   // an HTML report to write; empty: none
  bool json = false;    // the summary as JSON
  bool keep = false;    // keep the fresh data folder of a run that names none
  bool profile = false;  // add where the wall time and the allocations went (the "profile" object)
};

// Runs the game headless at full speed; a progress line per simulated minute on stderr, the
// summary on stdout (with options.profile, also the wall time per frame phase and the
// main thread's heap allocations per frame). Without --data-dir or $WENDLOW_DATA_DIR it plays in a fresh temporary
// folder (said on stderr), removed at the end unless options.keep.
int RunSim(const SimOptions& options);
// Adds `sim` to cli; running it puts its exit code in exitCode.
void AddSimCommand(CLI::App& cli, int& exitCode);

}  // namespace app
