#include "app/commands/play_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"

namespace app {

int RunPlay(const PlayOptions& options) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "wendlow play: no display; running the simulation for 10 minutes instead\n");
  } else {
    std::fprintf(stderr, "wendlow play: the game window is not built yet; running the simulation instead\n");
  }
  SimOptions sim;
  sim.minutes = 10;
  sim.seed = options.seed;
  sim.dataDir = options.dataDir;
  return RunSim(sim);
}

int RunSim(const SimOptions& options) {
  engine::RuntimeOptions ro;
  ro.dataDir = options.dataDir;
  ro.seed = options.seed;
  ro.logToConsole = false;
  engine::Runtime runtime(ro);
  auto started = std::chrono::steady_clock::now();
  const long frames = static_cast<long>(options.minutes * 60 * 60);
  for (long f = 1; f <= frames; ++f) {
    runtime.Frame();
    if (f % 3600 == 0) std::fprintf(stderr, "sim: minute %ld of %.0f\n", f / 3600, options.minutes);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("{\"seed\": %llu, \"simulated_seconds\": %.1f, \"wall_seconds\": %.3f, \"frames\": %ld, "
              "\"physics_steps\": %lld, \"note\": \"the game scenes are not built yet: this ran the bare engine\"}\n",
              static_cast<unsigned long long>(options.seed), frames / 60.0, wall, frames,
              static_cast<long long>(runtime.physicsSteps()));
  return 0;
}

}  // namespace app
