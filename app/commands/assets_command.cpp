/*
 * Implements the three `assets` sub-commands over one data folder: fetch a URL into the cache,
 * list what is cached, and delete it. AddAssetsCommand binds the options to an AssetsCommandLine,
 * and after parsing RunAssetsCommand looks at which sub-command was hit and passes the fields on.
 * The download needs the framework core running and frames being pumped until a callback reports
 * the end. Listing and clearing only need a runtime, which has to exist before the cache or the
 * data path is asked for. Results go to stdout, while progress, totals of a listing and errors go
 * to stderr.
 */
#include "app/commands/assets_command.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "assets/assets_request_status_code.h"
#include "assets/cache.h"
#include "assets/i_assets_service.h"
#include "assets/temporary_file_name.h"
#include "engine/app/application.h"
#include "engine/core/runtime.h"
#include "framework/core/core.h"

namespace app {

namespace fs = std::filesystem;

// The options write straight into `line` during the parse, so it must outlive the parse and must
// not be moved or copied in between.
void AddAssetsCommand(CLI::App& cli, AssetsCommandLine& line) {
  auto* assets = cli.add_subcommand("assets", "The asset cache in the data folder");
  assets->require_subcommand(1);
  line.get =
      assets->add_subcommand("get", "Download a file into the temporary asset cache and print its path");
  line.get->add_option("URL", line.url, "http or https address")->required();
  line.get->add_option("--version", line.version, "version the cached file must have (default 1)")
      ->check(CLI::PositiveNumber);
  // All three sub-commands bind the same dataDir; since exactly one of them is required, no two
  // can compete for it.
  line.get->add_option("--data-dir", line.dataDir, "persistent data folder");
  line.list = assets->add_subcommand("list", "List the cached files");
  line.list->add_option("--data-dir", line.dataDir, "persistent data folder");
  line.clear = assets->add_subcommand("clear", "Remove every cached file");
  line.clear->add_option("--data-dir", line.dataDir, "persistent data folder");
}

int RunAssetsCommand(const AssetsCommandLine& line) {
  // The pointers are null until AddAssetsCommand has run, hence the first test; the dereferenced
  // App converts to true only when that sub-command was parsed.
  if (line.get && *line.get) return RunAssetsGet(line.url, line.version, line.dataDir);
  if (line.list && *line.list) return RunAssetsList(line.dataDir);
  if (line.clear && *line.clear) return RunAssetsClear(line.dataDir);
  return -1;
}

namespace {

engine::RuntimeOptions Options(const std::string& dataDir, bool headless) {
  engine::RuntimeOptions o;
  o.dataDir = dataDir;
  o.logToConsole = false;  // stdout carries the result; the log goes to the data folder
  o.headless = headless;
  return o;
}

// Rounds to the nearest cell and percent: p = 0.25 gives 0.25 * 30 + 0.5 = 8 filled cells, 22 dots
// and 25%. p must stay within 0 to 1, because both strings take their lengths from it. The leading
// carriage return redraws the same terminal line.
void DrawProgress(float p) {
  const int width = 30, filled = static_cast<int>(p * width + 0.5f);
  std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
               std::string(width - filled, '.').c_str(), static_cast<int>(p * 100 + 0.5f));
  std::fflush(stderr);
}

}  // namespace

int RunAssetsGet(const std::string& url, std::uint32_t version, const std::string& dataDir) {
  // Real-time frames: the progress bar moves while the transfer runs.
  engine::Runtime runtime(Options(dataDir, false));
  // The shipped configuration starts the core as it loads; a data folder's may not.
  Quorvex::Core::Load();
  bool started = Quorvex::Core::IsInitialized();
  // `started` is read just below, so a callback that has not run by then counts as a failed start.
  if (!started) Quorvex::Core::Initialize([&](bool ok) { started = ok; });
  auto assets = Quorvex::Core::GetService<Quorvex::Assets::IAssetsService>();
  if (!started || !assets) {
    std::cerr << "wendlow: the assets service did not start (see wendlow.log in the data folder)\n";
    return 1;
  }
  // The callbacks capture these locals by reference; the loop below keeps them in scope until one
  // callback has set `done`.
  bool done = false, ok = false;
  std::string path, failure;
  assets->DownloadTemporaryResource(
      url, version, [](float p) { DrawProgress(p); },
      [&](Quorvex::Assets::AssetFileDownloadRequest* r) {
        done = ok = true;
        path = Quorvex::Assets::Cache::Absolute(r->DownloadedFileLocation());
      },
      [&](Quorvex::Assets::AssetFileDownloadRequest* r) {
        done = true;
        // A null request means there is no status to ask for, so the message is built from the URL
        // alone.
        if (!r) {
          failure = "Invalid url `" + url + "`.";
          return;
        }
        failure = Quorvex::Assets::GetMessage(r->StatusCode());
        if (!r->Error().empty()) failure += " (" + r->Error() + ")";
      });
  // Each frame is given the time really elapsed since the previous one, sleep included, not a
  // fixed step.
  auto last = std::chrono::steady_clock::now();
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto now = std::chrono::steady_clock::now();
    runtime.Frame(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  // The bar leaves the cursor on its own line; without this the next message would be written over
  // it.
  std::fputc('\n', stderr);
  // Runs ahead of the result check so that success and failure both shut the core down.
  Quorvex::Core::Deinitialize(true, {});
  if (!ok) {
    std::cerr << "wendlow: " << failure << "\n";
    return 1;
  }
  std::cout << fs::path(path).lexically_normal().string() << "\n";
  return 0;
}

int RunAssetsList(const std::string& dataDir) {
  engine::Runtime runtime(Options(dataDir, true));
  using Quorvex::Assets::Cache;
  int count = 0;
  for (const char* folder : {Quorvex::Assets::kResourcesFolder, Quorvex::Assets::kTemporaryFolder})
    for (const auto& entry : Cache::GetEntriesInDirectory(folder)) {
      // The metadata is found by the entry's base path, the size by its file path. Without
      // metadata the row shows v0 and "-"; without a readable size it shows "missing" instead of
      // throwing.
      auto meta = Cache::LoadFileMeta(entry.basePath);
      std::error_code ec;
      auto size = fs::file_size(Cache::Absolute(entry.filePath), ec);
      std::cout << entry.filePath << "\tv" << (meta ? meta->fileVersion : 0) << "\t"
                << (meta && !meta->mimeType.empty() ? meta->mimeType : "-") << "\t"
                << (ec ? std::string("missing") : std::to_string(size) + " bytes") << "\n";
      ++count;
    }
  std::cerr << count << " cached file" << (count == 1 ? "" : "s") << " in "
            << engine::Application::persistentDataPath() << "\n";
  return 0;
}

int RunAssetsClear(const std::string& dataDir) {
  engine::Runtime runtime(Options(dataDir, true));
  const fs::path root(engine::Application::persistentDataPath());
  std::uintmax_t removed = 0;
  for (const char* folder : {Quorvex::Assets::kResourcesFolder, Quorvex::Assets::kTemporaryFolder}) {
    std::error_code ec;
    const fs::path dir = root / folder;
    // A folder that does not exist is passed over, so clearing an empty cache succeeds with 0
    // removed.
    if (!fs::exists(dir, ec)) continue;
    // Counting has to come before the removal. A .meta file is left out of the count though it is
    // deleted too, so x.png with x.meta counts as one cached file.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() != ".meta") ++removed;
    fs::remove_all(dir, ec);
    // A failed removal stops here, leaving a folder later in the list untouched.
    if (ec) {
      std::cerr << "wendlow: cannot remove " << dir.string() << ": " << ec.message() << "\n";
      return 1;
    }
  }
  std::cout << "Removed " << removed << " cached file" << (removed == 1 ? "" : "s") << " from "
            << root.string() << "\n";
  return 0;
}

}  // namespace app
