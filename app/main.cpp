// wendlow: the game and its tools. See README.md for the sub-commands.

#include <CLI/CLI.hpp>

#include "app/commands/json_command.h"
#include "app/commands/play_command.h"
#include "app/commands/save_command.h"
#include "app/commands/screenshot_command.h"
#include "app/commands/sim_command.h"

// In sanitizer builds: the window draws through Mesa's software OpenGL, whose drivers keep
// allocations until the process exits, so leak checking is off for the program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  CLI::App cli{"Wendlow: a city-bus game, its publisher's SDK and framework, on a desktop"};
  cli.require_subcommand(1);

  // Each command runs from its callback once the whole line is parsed and leaves its exit code.
  int exitCode = 1;
  app::AddPlayCommand(cli, exitCode);
  app::AddSimCommand(cli, exitCode);
  app::AddScreenshotCommand(cli, exitCode);
  app::AddSaveCommand(cli, exitCode);
  app::AddJsonCommand(cli, exitCode);

  CLI11_PARSE(cli, argc, argv);
  return exitCode;
}
