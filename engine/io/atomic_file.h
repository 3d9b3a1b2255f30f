#pragma once

#include <string>
#include <string_view>

namespace engine::io {

// Writes contents to path so that the file on disk is always either the complete old or the
// complete new version: a temporary file in the same folder, flushed and synced, renamed over
// path, then the folder synced. Makes the folder when missing. On failure returns false with a
// reason in *error and leaves the old file untouched.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error = nullptr);

// Moves a damaged file aside under a new name beside it ("<name>.damaged", "<name>.damaged-2",
// ...), never overwriting an earlier one. Returns the new path (empty if it could not be moved).
std::string KeepDamagedFile(const std::string& path);

}  // namespace engine::io
