#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace app {

// `wendlow assets get URL [--version N] [--data-dir D]`, `assets list`, `assets clear`.
struct AssetsCommandLine {
  std::string url;
  std::uint32_t version = 1;
  std::string dataDir;
  CLI::App* get = nullptr;
  CLI::App* list = nullptr;
  CLI::App* clear = nullptr;
};

// Adds the `assets` sub-commands to the command line, filling `line` when parsed.
void AddAssetsCommand(CLI::App& cli, AssetsCommandLine& line);
// Runs the chosen `assets` sub-command and returns its exit code; -1 when none was chosen.
int RunAssetsCommand(const AssetsCommandLine& line);

// Downloads a temporary resource into the data folder's asset cache with a progress bar on
// stderr; prints the cached file's path as the last line of stdout (0), or the asset status
// message on stderr (1).
int RunAssetsGet(const std::string& url, std::uint32_t version, const std::string& dataDir);
// Prints every cached file: path relative to the data folder, version, content type, size.
int RunAssetsList(const std::string& dataDir);
// Removes every cached file (configured and temporary) and unfinished downloads.
int RunAssetsClear(const std::string& dataDir);

}  // namespace app
