#pragma once

// Where a run keeps its data (save file, stored settings, log), settled before the game starts.

#include <optional>
#include <string>

namespace app {

struct DataFolder {
  std::string path;
  bool fresh = false;  // made for this run (a simulation's temporary folder)
};

// The folder a run uses: `requested` (--data-dir) when given, else $WENDLOW_DATA_DIR, else a
// fresh temporary folder when freshByDefault (a simulation never plays on the player's own
// save unless told to), else the player's folder ($XDG_DATA_HOME/wendlow or
// ~/.local/share/wendlow). It is created when missing and must take a file. None with the reason
// in *error ("cannot be created: ...", "is a file, not a folder", "cannot be written: ...").
std::optional<DataFolder> PrepareDataFolder(const std::string& requested, bool freshByDefault,
                                            std::string* error);
// Removes a fresh folder and everything in it; a folder of the user's is never removed.
void RemoveFreshFolder(const DataFolder& folder);

}  // namespace app
