/*
 * Declares the flags that the running commands share and binds each to a field of the caller's
 * RunOptions, which CLI11 fills in while parsing. The options object must therefore outlive the
 * parse, and a flag that is not given leaves its field's default in place.
 */
#include "app/run_options.h"

#include <CLI/CLI.hpp>

#include "app/cli_checks.h"

namespace app {

void AddRunOptions(CLI::App& command, RunOptions& options) {
  command.add_option("--scene", options.scene, "city, road or toolkit")
      ->check(CLI::IsMember({"city", "road", "toolkit"}));
  command.add_option("--data-dir", options.dataDir, "persistent data folder")->check(NotEmpty("folder"));
  command.add_option("--seed", options.seed, "random seed")->check(Seed());
  command.add_flag("--autoplay", options.autoplay, "let the autoplay driver play");
  command.add_option("--device", options.deviceFile, "device configuration file (see device/README.md)");
  command.add_flag("--verbose", options.verbose, "copy the log to the terminal");
  command.add_option("--view", options.view, "how the window shows the city: angled or top")
      ->check(CLI::IsMember({"angled", "top"}));
  command
      .add_option("--promo-url", options.promoUrl,
                  "cross-promotion server address, or none (default: one started in-process on 127.0.0.1)")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            // An empty result means accepted; any other text is the error the user sees.
            if (value == "none") return {};
            const bool web = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
            if (!web || value.size() <= 8 || value.find_first_of(" \t\r\n\"'\\") != std::string::npos)
              return "an http or https address, or none";
            return {};
          },
          "URL|none"));
}

}  // namespace app
