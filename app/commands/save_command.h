#pragma once

// `wendlow save show FILE` and `wendlow save new FILE`.

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace app {

// Adds `save show FILE` and `save new FILE` to cli; running one puts its exit code in exitCode.
void AddSaveCommand(CLI::App& cli, int& exitCode);

// Prints the save file's twenty fields as one JSON object (keys are the record's field names,
// in file order) on stdout; returns 0. A missing, unreadable or non-save file gives an error on
// stderr and 1. Never changes the file.
int RunSaveShow(const std::string& file);
int RunSaveShow(const std::string& file, std::ostream& out, std::ostream& err);

// Writes a new-game save file at FILE; returns 0, or 1 with an error on stderr. An existing file
// is kept unless force (then it is replaced atomically).
int RunSaveNew(const std::string& file, bool force = false);
int RunSaveNew(const std::string& file, bool force, std::ostream& out, std::ostream& err);
int RunSaveNew(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace app
