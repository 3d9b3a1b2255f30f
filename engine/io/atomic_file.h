#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

// Replaces the file at path with contents so that the file on disk is always either the complete
// old or the complete new version: a new temporary file "<path>.tmp-XXXXXX" in the same folder,
// written, synced, renamed over path, then the folder synced. The folder must exist. On failure
// returns false with a reason in *error ("cannot create ...: ...") and leaves the old file and no
// temporary behind.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error = nullptr);

// Moves a damaged file aside to the first unused name "<path>.damaged-N" (N = 1, 2, ...), never
// replacing an earlier one. Returns the new path, or none with the reason in *error.
std::optional<std::string> KeepDamagedFile(const std::string& path, std::string* error = nullptr);

// Removes temporary files that an interrupted WriteFileAtomically of path left in its folder.
void RemoveStaleTemporaries(const std::string& path);

}  // namespace engine::io
