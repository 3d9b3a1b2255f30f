#include "app/commands/play_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "app/commands/device_command.h"
#include "app/commands/sim_command.h"
#include "app/data_folder.h"
#include "app/game_session.h"
#include "device/device.h"
#include "engine/core/runtime.h"
#include "render/front_end.h"

namespace app {

int RunPlay(const RunOptions& options) {
  if (!UseDeviceOption(options.deviceFile)) return 1;
  if (!render::HasDisplay()) {
    std::fprintf(stderr, "wendlow play: no display found; running the simulation for 10 minutes instead\n");
    SimOptions sim;
    sim.minutes = 10;
    sim.run.seed = options.seed;
    sim.run.dataDir = options.dataDir;
    sim.run.verbose = options.verbose;
    sim.run.deviceFile = options.deviceFile;
    return RunSim(sim);
  }
  std::string error;
  auto folder = PrepareDataFolder(options.dataDir, /*freshByDefault=*/false, &error);
  if (!folder) {
    std::fprintf(stderr, "wendlow play: cannot use the data folder %s: %s\n",
                 options.dataDir.empty() ? "(the default)" : options.dataDir.c_str(), error.c_str());
    return 1;
  }
  // In a plain play the player answers the device's popups; with the autoplay at the wheel, the
  // device configuration does.
  device::UsePlayerAnswers(!options.autoplay);
  GameSession session(GameSession::For(options, folder->path));
  if (!session.Start(options.scene, /*withLoadingScreen=*/!options.autoplay)) return 1;
  if (options.autoplay && options.scene == "city") session.EnableAutoplay();
  // A window that fits the screen, at most 60 frames a second whether or not vsync works.
  render::WindowOptions wo = render::FittingWindow();
  wo.vsync = false;
  wo.frameLimit = 60;
  render::FrontEnd window(session.runtime(), wo);
  window.Run();
  return 0;
}

void AddPlayCommand(CLI::App& cli, int& exitCode) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* command =
      cli.add_subcommand("play", "Open the game window (without a display: run the simulation)");
  AddRunOptions(*command, *options);
  // The callback holds its own share of the options, which keeps them alive after this function
  // returns. exitCode is held by reference and must outlive the parsing.
  command->callback([options, &exitCode] { exitCode = RunPlay(*options); });
}

}  // namespace app
