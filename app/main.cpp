// wendlow: the game and its tools. See README.md for the sub-commands.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/commands/assets_command.h"
#include "app/commands/consent_command.h"
#include "app/commands/device_command.h"
#include "app/commands/json_command.h"
#include "app/commands/play_command.h"
#include "app/commands/promo_server_command.h"
#include "app/commands/save_command.h"
#include "app/commands/screenshot_command.h"
#include "app/commands/sim_command.h"
#include "app/version.h"

// In sanitizer builds: the window draws through Mesa's software OpenGL, whose drivers keep
// allocations until the process exits, so leak checking is off for the program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// CLI11 answers an unknown command where one is required with "A subcommand is required"; the
// user is better served by its name and the choices. Returns true (after saying so) when the
// first word at a level that needs a command names none of them.
bool UnknownCommand(CLI::App& cli, int argc, char** argv) {
  CLI::App* level = &cli;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty() || word[0] == '-') return false;
    CLI::App* next = nullptr;
    std::string choices;
    for (CLI::App* sub : level->get_subcommands({})) {
      if (sub->get_name() == word) next = sub;
      choices += (choices.empty() ? "" : ", ") + sub->get_name();
    }
    if (next) {
      level = next;
      continue;
    }
    if (level->get_require_subcommand_min() == 0) return false;
    std::fprintf(stderr, "wendlow: unknown command '%.40s'; the commands%s%s are: %s\n", word.c_str(),
                 level == &cli ? "" : " of ", level == &cli ? "" : level->get_name().c_str(),
                 choices.c_str());
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Wendlow: a city-bus game, its publisher's SDK and framework, on a desktop"};
  cli.require_subcommand(1);
  cli.set_version_flag("--version", std::string("wendlow ") + app::kVersion);

  // Each command runs from its callback once the whole line is parsed and leaves its exit code.
  int exitCode = 1;
  app::AddPlayCommand(cli, exitCode);
  app::AddPromoServerCommand(cli, exitCode);
  app::AddSimCommand(cli, exitCode);
  app::AddScreenshotCommand(cli, exitCode);
  app::AddSaveCommand(cli, exitCode);
  app::AddJsonCommand(cli, exitCode);
  app::AddDeviceCommand(cli, exitCode);
  app::AddConsentCommand(cli, exitCode);
  app::AssetsCommandLine assets;
  app::AddAssetsCommand(cli, assets);

  if (UnknownCommand(cli, argc, argv)) return 1;
  CLI11_PARSE(cli, argc, argv);
  if (int rc = app::RunAssetsCommand(assets); rc >= 0) return rc;
  return exitCode;
}
