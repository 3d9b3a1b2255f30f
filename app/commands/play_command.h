#pragma once

// `wendlow play`: the game in its window.

#include "app/run_options.h"

namespace app {

// Opens the game window; without a display says so and runs a 10-minute simulation instead.
int RunPlay(const RunOptions& options);
// Adds `play` to cli; running it puts its exit code in exitCode.
void AddPlayCommand(CLI::App& cli, int& exitCode);

}  // namespace app
