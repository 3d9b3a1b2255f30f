#pragma once

// File operations behind the save file: replacing it so that a crash or a full disk never
// leaves a partial file, reading it back, and keeping a damaged file aside.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class SaveFile {
 public:
  SaveFile() = delete;

  // Replaces the file at `path` with `bytes`: writes a temporary file in the same folder, syncs
  // it to disk, renames it over `path` and syncs the folder, so `path` always holds either the
  // old or the new complete content. Returns an error text, empty on success (the old file is
  // then untouched and no temporary file is left).
  static std::string Replace(const std::string& path, std::span<const std::uint8_t> bytes);

  // Whole content of the file at `path`; none with `error` set when it cannot be read or is
  // larger than any save file (16 MiB).
  static std::optional<std::vector<std::uint8_t>> Read(const std::string& path, std::string& error);

  // Moves the file at `path` to the first unused name "<path>.damaged-N" (N = 1, 2, ...) without
  // ever replacing an existing file. Returns the new path, or none with `error` set.
  static std::optional<std::string> KeepAside(const std::string& path, std::string& error);

  // Removes temporary files that an interrupted Replace of `path` left in its folder.
  static void RemoveStaleTemporaries(const std::string& path);
};
