#pragma once

#include <cstdint>
#include <string>

namespace app {

struct PlayOptions {
  std::string scene = "city";
  std::string dataDir;
  bool autoplay = false;
  std::uint64_t seed = 1;
};

struct SimOptions {
  double minutes = 10;
  std::uint64_t seed = 1;
  std::string dataDir;
  std::string report;
  bool json = false;
};

struct ScreenshotOptions {
  double afterSeconds = 3;
  std::string out;
  std::string scene = "city";
  bool autoplay = false;
  std::string dataDir;
  std::uint64_t seed = 1;
};

// Opens the game window; without a display says so and runs the simulation instead.
int RunPlay(const PlayOptions& options);
// Runs the game headless at full speed; progress on stderr, a summary on stdout.
int RunSim(const SimOptions& options);
// Runs that much game time in the window with fixed 1/60 s frames and saves a PNG.
int RunScreenshot(const ScreenshotOptions& options);

}  // namespace app
