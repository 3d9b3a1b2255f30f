#pragma once

// `wendlow screenshot`: a fixed amount of game time in the window, saved as a PNG.

#include <string>
#include <vector>

#include "app/run_options.h"

namespace app {

struct ScreenshotOptions {
  RunOptions run;
  double afterSeconds = 3;          // game time before the picture, in fixed 1/60 s frames
  std::string out;                  // the PNG file
  std::vector<std::string> clicks;  // interface elements clicked, in order, after that time
};

// Runs that much game time in the window with fixed 1/60 s frames and saves a PNG; prints
// "N frames in T s (F frames per second; ...; p99 frame P ms)" on stderr.
int RunScreenshot(const ScreenshotOptions& options);
// Adds `screenshot` to cli; running it puts its exit code in exitCode.
void AddScreenshotCommand(CLI::App& cli, int& exitCode);

}  // namespace app
