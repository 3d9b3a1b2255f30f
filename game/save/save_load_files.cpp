// SaveLoad's folder-level half: no engine state, so tools and tests can use it on any path.

#include "game/save/save_load.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/io/atomic_file.h"
#include "engine/io/read_file.h"

std::string SaveLoad::SaveDataTo(const std::string& path, const CharacterData& data) {
  const std::vector<std::uint8_t> bytes = data.Serialize();
  std::string error;
  if (engine::io::WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                      &error))
    return {};
  return "Error: Save file could not be written to " + path + ": " + error;
}

SaveLoad::Loaded SaveLoad::LoadDataFrom(const std::string& path) {
  Loaded loaded;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
    loaded.errorLine = "Error: Save file not found in " + path;
    return loaded;
  }
  std::string error;
  auto bytes = engine::io::ReadFile(path, kMaxFileBytes, &error);
  if (bytes) {
    auto result = CharacterData::Deserialize(*bytes);
    if (result.status == CharacterData::ReadStatus::Record) loaded.record = std::move(result.record);
    if (result.status != CharacterData::ReadStatus::Undecodable) return loaded;
  }
  // A file that cannot be read or decoded: the new game that follows would write over it, so
  // the player's file is kept for recovery.
  loaded.damaged = true;
  if (auto aside = engine::io::KeepDamagedFile(path, &error)) {
    loaded.errorLine = "Error: Save file " + path + " is damaged; kept it as " + *aside;
  } else {
    loaded.errorLine = "Error: Save file " + path + " is damaged and could not be kept aside: " + error;
  }
  return loaded;
}
