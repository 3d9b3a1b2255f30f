#include "app/commands/play_command.h"

#include <chrono>
#include <cstdio>

#include "app/game_session.h"
#include "device/device.h"
#include "engine/core/runtime.h"
#include "render/front_end.h"

namespace app {

int RunPlay(const PlayOptions& options) {
  if (!render::HasDisplay()) {
    std::fprintf(stderr, "wendlow play: no display found; running the simulation for 10 minutes instead\n");
    SimOptions sim;
    sim.minutes = 10;
    sim.seed = options.seed;
    sim.dataDir = options.dataDir;
    return RunSim(sim);
  }
  // In a plain play the player answers the device's popups; with the autoplay at the wheel, the
  // device configuration does.
  device::UsePlayerAnswers(!options.autoplay);
  GameSession session({options.dataDir, options.seed, /*headless=*/false, /*logToConsole=*/true});
  if (!session.Start(options.scene, /*withLoadingScreen=*/!options.autoplay)) return 1;
  if (options.autoplay && options.scene == "city") session.EnableAutoplay();
  render::FrontEnd window(session.runtime());
  window.Run();
  return 0;
}

int RunScreenshot(const ScreenshotOptions& options) {
  if (!render::HasDisplay()) {
    std::fprintf(stderr, "wendlow screenshot: no display found (set DISPLAY, or run under xvfb-run)\n");
    return 1;
  }
  GameSession session({options.dataDir, options.seed, /*headless=*/false, /*logToConsole=*/false});
  if (!session.Start(options.scene, /*withLoadingScreen=*/false)) return 1;
  if (options.autoplay && options.scene == "city") session.EnableAutoplay();
  render::WindowOptions wo;
  wo.vsync = false;
  render::FrontEnd window(session.runtime(), wo);
  const long frames = static_cast<long>(options.afterSeconds * 60.0 + 0.5);
  auto started = std::chrono::steady_clock::now();
  for (long f = 0; f < frames; ++f)
    if (!window.Step(1.0 / 60.0)) {
      std::fprintf(stderr, "wendlow screenshot: the window closed early\n");
      return 1;
    }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!window.SaveScreenshot(options.out)) {
    std::fprintf(stderr, "wendlow screenshot: could not write %s\n", options.out.c_str());
    return 1;
  }
  std::fprintf(stderr,
               "wendlow screenshot: %ld frames in %.2f s (%.0f frames per second; drawing %.2f ms per "
               "frame); saved %s\n",
               frames, wall, wall > 0 ? frames / wall : 0.0, window.meanDrawSeconds() * 1000,
               options.out.c_str());
  return 0;
}

}  // namespace app
