/*
 * Shows or clears the stored consent statuses by reading settings.json in the data folder
 * directly, with no runtime started. Both commands go through Load, which tells apart a file that
 * is absent, one that does not parse and one that does; each command then picks its message and
 * exit code from that. Parsing the command line runs the chosen command at once through its
 * callback, which leaves the result in the caller's exit code.
 */
#include "app/commands/consent_command.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/app/application.h"
#include "engine/io/atomic_file.h"
#include "engine/settings/settings_file.h"
#include "privacy/consent_status_data.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Quorvex::Privacy::ConsentStatusDataUtility;
using Quorvex::Privacy::kConsentTypeValues;

// Three states: `exists` false means no file was opened, `exists` true with empty `values` means
// its text did not parse, and otherwise `values` holds every setting.
struct Loaded {
  std::string path;
  bool exists = false;
  std::optional<engine::SettingsFile::Values> values;
};

Loaded Load(const std::string& dataDir) {
  Loaded loaded;
  const std::string folder = dataDir.empty() ? engine::Application::persistentDataPath() : dataDir;
  loaded.path = (fs::path(folder) / "settings.json").string();
  std::ifstream in(loaded.path, std::ios::binary);
  if (!in) return loaded;
  loaded.exists = true;
  std::stringstream text;
  text << in.rdbuf();
  loaded.values = engine::SettingsFile::Parse(text.str());
  return loaded;
}

// Only the integers 0 to 2 are converted. A stored 7 prints as "Unknown (stored 7)", so an odd
// value can be told from a missing one.
std::string Describe(const engine::SettingsFile::Values& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return "Unknown";
  const int* number = std::get_if<int>(&it->second);
  if (!number) return "Unknown (stored as another type)";
  if (*number < 0 || *number > 2) return "Unknown (stored " + std::to_string(*number) + ")";
  return ToString(ConsentStatusDataUtility::FromStoredValue(*number));
}

}  // namespace

void AddConsentCommand(CLI::App& cli, int& exitCode) {
  // The callbacks run during the parse, after this function has returned, so they share ownership
  // of the string. `exitCode` is held by reference and must live until then.
  auto dataDir = std::make_shared<std::string>();
  CLI::App* consent = cli.add_subcommand("consent", "The stored consent statuses");
  consent->require_subcommand(1);
  CLI::App* show = consent->add_subcommand("show", "Print the five stored consent statuses by name");
  show->add_option("--data-dir", *dataDir, "persistent data folder");
  show->callback([dataDir, &exitCode] { exitCode = RunConsentShow(*dataDir); });
  CLI::App* reset =
      consent->add_subcommand("reset", "Clear the stored consent statuses (asked again next start)");
  reset->add_option("--data-dir", *dataDir, "persistent data folder");
  reset->callback([dataDir, &exitCode] { exitCode = RunConsentReset(*dataDir); });
}

int RunConsentShow(const std::string& dataDir) {
  Loaded loaded = Load(dataDir);
  if (loaded.exists && !loaded.values) {
    std::cerr << "wendlow consent show: the stored settings at " << loaded.path << " cannot be read\n";
    return 1;
  }
  // Stands in when there is no file, so the same loop prints each status as Unknown.
  const engine::SettingsFile::Values none;
  const auto& values = loaded.values ? *loaded.values : none;
  for (auto type : kConsentTypeValues)
    std::cout << ToString(type) << ": "
              << Describe(values, ConsentStatusDataUtility::GetConsentStatusPrefKey(type)) << '\n';
  if (!loaded.exists) std::cerr << "wendlow consent show: nothing stored yet at " << loaded.path << '\n';
  return 0;
}

int RunConsentReset(const std::string& dataDir) {
  Loaded loaded = Load(dataDir);
  if (!loaded.exists) {
    std::cerr << "wendlow consent reset: nothing stored at " << loaded.path << "; nothing to clear\n";
    return 0;
  }
  if (!loaded.values) {
    std::cerr << "wendlow consent reset: the stored settings at " << loaded.path
              << " cannot be read; left as they are\n";
    return 1;
  }
  // erase returns 1 for a key that was present and 0 otherwise, so the sum is the number of
  // statuses really removed.
  int cleared = 0;
  for (auto type : kConsentTypeValues)
    cleared +=
        static_cast<int>(loaded.values->erase(ConsentStatusDataUtility::GetConsentStatusPrefKey(type)));
  // With nothing removed the file is not rewritten. Otherwise all the remaining settings are
  // written back with it, since the file is replaced as a whole.
  if (cleared > 0) {
    std::string error;
    if (!engine::io::WriteFileAtomically(loaded.path, engine::SettingsFile::Serialize(*loaded.values),
                                         &error)) {
      std::cerr << "wendlow consent reset: " << error << '\n';
      return 1;
    }
  }
  std::cerr << "wendlow consent reset: cleared " << cleared << " stored statuses in " << loaded.path
            << "; the next start asks again\n";
  return 0;
}

}  // namespace app
