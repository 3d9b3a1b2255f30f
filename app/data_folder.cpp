/*
 * Settles on one folder path from the first source that names one, then tests it by creating it
 * and writing a small file there. PrepareDataFolder hands back the path with a flag saying whether
 * this run made the folder. The caller passes that same value to RemoveFreshFolder at the end,
 * which deletes on the flag alone.
 */
#include "app/data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/app/application.h"
#include "engine/io/atomic_file.h"

namespace app {

namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

// The folder exists (made when missing) and takes a file.
bool Usable(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Asked before ec, so a plain file in the way is named as the cause instead of a general
  // creation error.
  if (fs::exists(path) && !fs::is_directory(path)) return Fail(error, "it is a file, not a folder");
  if (ec) return Fail(error, "it cannot be created: " + ec.message());
  // Writing is the only sure test (permissions, read-only mounts, full disks, access lists).
  const std::string probe = path + "/.wendlow-write-check";
  std::string reason;
  if (!engine::io::WriteFileAtomically(probe, "", &reason))
    return Fail(error, "it cannot be written: " + reason);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

std::optional<DataFolder> PrepareDataFolder(const std::string& requested, bool freshByDefault,
                                            std::string* error) {
  DataFolder folder;
  const char* fromEnvironment = std::getenv("WENDLOW_DATA_DIR");
  if (!requested.empty()) {
    // A variable that is set but empty counts as unset and falls through to the next source.
    folder.path = requested;
  } else if (fromEnvironment && *fromEnvironment) {
    folder.path = fromEnvironment;
  } else if (freshByDefault) {
    std::string pattern = (fs::temp_directory_path() / "wendlow-sim-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern then holds the real folder name.
    if (!::mkdtemp(pattern.data())) {
      Fail(error, "a fresh folder cannot be made in " + fs::temp_directory_path().string());
      return std::nullopt;
    }
    folder.path = pattern;
    folder.fresh = true;
  } else {
    folder.path = engine::Application::persistentDataPath();
  }
  if (!Usable(folder.path, error)) {
    // Does nothing unless the folder was made above, so a refused folder of the user's stays as it
    // was.
    RemoveFreshFolder(folder);
    return std::nullopt;
  }
  return folder;
}

void RemoveFreshFolder(const DataFolder& folder) {
  if (!folder.fresh) return;
  std::error_code ec;
  fs::remove_all(folder.path, ec);
}

}  // namespace app
