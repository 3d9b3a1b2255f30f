// wendlow: the game and its tools. See README.md for the sub-commands.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/commands/play_command.h"

int main(int argc, char** argv) {
  CLI::App cli{"Wendlow: a city-bus game, its publisher's SDK and framework, on a desktop"};
  cli.require_subcommand(1);

  app::PlayOptions play;
  auto* playCmd = cli.add_subcommand("play", "Open the game window (without a display: run the simulation)");
  playCmd->add_option("--scene", play.scene, "city or road")->check(CLI::IsMember({"city", "road"}));
  playCmd->add_option("--data-dir", play.dataDir, "persistent data folder");
  playCmd->add_flag("--autoplay", play.autoplay, "let the autoplay driver play");
  playCmd->add_option("--seed", play.seed, "random seed");

  app::SimOptions sim;
  auto* simCmd = cli.add_subcommand("sim", "Run the game headless at full speed with the autoplay driver");
  simCmd->add_option("--minutes", sim.minutes, "simulated minutes")->required()->check(CLI::PositiveNumber);
  simCmd->add_option("--seed", sim.seed, "random seed");
  simCmd->add_option("--data-dir", sim.dataDir, "persistent data folder");
  simCmd->add_option("--report", sim.report, "write an HTML report to this file");
  simCmd->add_flag("--json", sim.json, "print the summary as JSON");

  CLI11_PARSE(cli, argc, argv);

  if (*playCmd) return app::RunPlay(play);
  if (*simCmd) return app::RunSim(sim);
  return 1;
}
