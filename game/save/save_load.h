#pragma once

// Reads and writes the player's progress: one CharacterData record in the file
// "/VantorWendlow.customsave" of the persistent data folder.

#include <optional>
#include <string>

#include "game/save/character_data.h"

class SaveLoad {
 public:
  SaveLoad() = delete;

  static constexpr const char* kFileName = "/VantorWendlow.customsave";

  // Writes `data` to `path` now, replacing the old file atomically (see SaveFile::Replace).
  // Returns the error line to log, empty on success; on failure the old file is untouched.
  static std::string SaveDataTo(const std::string& path, const CharacterData& data);

  struct Loaded {
    std::optional<CharacterData> record;  // none: start a new game
    std::string errorLine;                // the line to log, empty when there is none
  };
  // Reads the record at `path`. A missing file gives "Error: Save file not found in <path>"; a
  // file holding another object gives none silently; a file that cannot be decoded is first
  // moved aside to "<path>.damaged-N" (never replacing one) and named in the error line.
  static Loaded LoadDataFrom(const std::string& path);
};
