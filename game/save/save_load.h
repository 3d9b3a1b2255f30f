#pragma once

// Reads and writes the player's progress: one CharacterData record in the file
// "/VantorWendlow.customsave" of the persistent data folder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/event/event.h"
#include "game/save/character_data.h"

class SaveLoad {
 public:
  SaveLoad() = delete;

  static constexpr const char* kFileName = "/VantorWendlow.customsave";
  // Largest file read as a save; a real one is a few hundred bytes.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  // The save file: the engine's persistent data folder followed by kFileName.
  static std::string SavePath();

  // Saves the progress of `character` (a progress holder; see CharacterData::From).
  template <typename Character>
  static void SaveData(const Character& character) {
    SaveData(CharacterData::From(character));
  }
  // Saves `data` to SavePath(). Main thread; returns after handing the bytes to the background
  // writer, which replaces the file atomically moments later. A write error is logged at the
  // next SaveData, LoadData or Flush.
  static void SaveData(const CharacterData& data);
  // The saved record, or none for a new game (see LoadDataFrom; its error line goes to the
  // engine log). Writes pending saves first, so it always reads the latest one.
  static std::optional<CharacterData> LoadData();
  // Saves handed over in this runtime (each one a complete record written by atomic replace).
  static std::uint64_t SaveCount();
  // Saves of this runtime whose content is on disk: written, or replaced by a later save that
  // was (engine::io::BackgroundWriter::reachedDisk). Writes pending saves first.
  static std::uint64_t SavesWritten();

  enum class ProblemKind {
    WriteFailed,  // a save could not be written
    Damaged,      // the save file could not be read or decoded (kept aside, or it could not be)
  };
  // Raised on the main thread, with the line logged, for what the player should hear of beyond
  // the log. Cleared for every new runtime.
  static inline engine::Event<ProblemKind, std::string> Problem;
  // Blocks until every save handed over so far is on disk; logs write errors. Runs by itself
  // when the runtime ends, when a new one starts, and at process exit.
  static void Flush();

  // Writes `data` to `path` now, replacing the old file atomically (engine::io::WriteFileAtomically).
  // Returns the error line to log, empty on success; on failure the old file is untouched.
  static std::string SaveDataTo(const std::string& path, const CharacterData& data);

  struct Loaded {
    std::optional<CharacterData> record;  // none: start a new game
    std::string errorLine;                // the line to log, empty when there is none
    bool damaged = false;                 // the file exists but could not be read or decoded
  };
  // Reads the record at `path`. A missing file gives "Error: Save file not found in <path>"; a
  // file holding another object gives none silently; a file that cannot be read (an I/O error,
  // larger than kMaxFileBytes) or decoded is first moved aside to "<path>.damaged-N" (never
  // replacing one) and named in the error line, so the new game's save cannot overwrite it.
  static Loaded LoadDataFrom(const std::string& path);
};
