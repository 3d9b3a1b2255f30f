// wendlow: the game and its tools. See README.md for the sub-commands.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/commands/assets_command.h"
#include "app/commands/consent_command.h"
#include "app/commands/device_command.h"
#include "app/commands/json_command.h"
#include "app/commands/play_command.h"
#include "app/commands/save_command.h"

// In sanitizer builds: the window draws through Mesa's software OpenGL, whose drivers keep
// allocations until the process exits, so leak checking is off for the program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  CLI::App cli{"Wendlow: a city-bus game, its publisher's SDK and framework, on a desktop"};
  cli.require_subcommand(1);

  app::PlayOptions play;
  auto* playCmd = cli.add_subcommand("play", "Open the game window (without a display: run the simulation)");
  playCmd->add_option("--scene", play.scene, "city, road or toolkit")
      ->check(CLI::IsMember({"city", "road", "toolkit"}));
  playCmd->add_option("--data-dir", play.dataDir, "persistent data folder");
  playCmd->add_flag("--autoplay", play.autoplay, "let the autoplay driver play");
  playCmd->add_option("--seed", play.seed, "random seed");
  std::string deviceFile;
  playCmd->add_option("--device", deviceFile, "device configuration file (see device/README.md)");

  app::SimOptions sim;
  auto* simCmd = cli.add_subcommand("sim", "Run the game headless at full speed with the autoplay driver");
  simCmd->add_option("--minutes", sim.minutes, "simulated minutes")->required()->check(CLI::PositiveNumber);
  simCmd->add_option("--seed", sim.seed, "random seed");
  simCmd->add_option("--data-dir", sim.dataDir, "persistent data folder");
  simCmd->add_option("--report", sim.report, "write an HTML report to this file");
  simCmd->add_flag("--json", sim.json, "print the summary as JSON");
  simCmd->add_option("--device", deviceFile, "device configuration file (see device/README.md)");

  app::ScreenshotOptions shot;
  auto* shotCmd = cli.add_subcommand("screenshot", "Run the game in a window for a while and save a PNG");
  shotCmd->add_option("--after", shot.afterSeconds, "seconds of game time")
      ->required()
      ->check(CLI::NonNegativeNumber);
  shotCmd->add_option("--out", shot.out, "PNG file to write")->required();
  shotCmd->add_option("--scene", shot.scene, "city, road or toolkit")
      ->check(CLI::IsMember({"city", "road", "toolkit"}));
  shotCmd->add_flag("--autoplay", shot.autoplay, "let the autoplay driver play");
  shotCmd->add_option("--data-dir", shot.dataDir, "persistent data folder");
  shotCmd->add_option("--seed", shot.seed, "random seed");
  shotCmd->add_option("--device", deviceFile, "device configuration file (see device/README.md)");

  std::string deviceDataDir, deviceClass;
  auto* deviceCmd = cli.add_subcommand("device", "The device stand-ins' configuration and call log");
  deviceCmd->require_subcommand(1);
  auto* deviceShow =
      deviceCmd->add_subcommand("show", "Print every device key with its value and the kept state");
  deviceShow->add_option("--data-dir", deviceDataDir, "persistent data folder");
  deviceShow->add_option("--device", deviceFile, "device configuration file");
  auto* deviceCalls = deviceCmd->add_subcommand("calls", "Print the device call log readably");
  deviceCalls->add_option("--data-dir", deviceDataDir, "persistent data folder");
  deviceCalls->add_option("--class", deviceClass, "only this native class (full name or its last part)");

  std::string consentDataDir;
  auto* consentCmd = cli.add_subcommand("consent", "The stored consent statuses");
  consentCmd->require_subcommand(1);
  auto* consentShow = consentCmd->add_subcommand("show", "Print the five stored consent statuses by name");
  consentShow->add_option("--data-dir", consentDataDir, "persistent data folder");
  auto* consentReset =
      consentCmd->add_subcommand("reset", "Clear the stored consent statuses (asked again next start)");
  consentReset->add_option("--data-dir", consentDataDir, "persistent data folder");

  std::string saveFile;
  auto* saveCmd = cli.add_subcommand("save", "Inspect or create save files");
  saveCmd->require_subcommand(1);
  auto* saveShow = saveCmd->add_subcommand("show", "Print a save file's fields as JSON");
  saveShow->add_option("FILE", saveFile, "save file")->required();
  auto* saveNew = saveCmd->add_subcommand("new", "Write a new-game save file");
  saveNew->add_option("FILE", saveFile, "save file")->required();

  std::string jsonFile;
  auto* jsonCmd = cli.add_subcommand("json", "The framework's JSON layer");
  jsonCmd->require_subcommand(1);
  auto* jsonParse = jsonCmd->add_subcommand("parse", "Parse a file and print the compact text of its tree");
  jsonParse->add_option("FILE", jsonFile, "JSON file")->required();

  app::AssetsCommandLine assets;
  app::AddAssetsCommand(cli, assets);

  CLI11_PARSE(cli, argc, argv);

  if (int rc = app::RunAssetsCommand(assets); rc >= 0) return rc;

  if (*jsonParse) return app::RunJsonParse(jsonFile);

  if (*consentShow) return app::RunConsentShow(consentDataDir);
  if (*consentReset) return app::RunConsentReset(consentDataDir);

  if (*deviceShow) return app::RunDeviceShow(deviceDataDir, deviceFile);
  if (*deviceCalls) return app::RunDeviceCalls(deviceDataDir, deviceClass);
  if (!app::UseDeviceOption(deviceFile)) return 1;

  if (*saveShow) return app::RunSaveShow(saveFile);
  if (*saveNew) return app::RunSaveNew(saveFile);

  if (*playCmd) return app::RunPlay(play);
  if (*shotCmd) return app::RunScreenshot(shot);
  if (*simCmd) return app::RunSim(sim);
  return 1;
}
