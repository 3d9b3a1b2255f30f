#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace app {

// Adds `json parse FILE` to cli; running it puts its exit code in exitCode.
void AddJsonCommand(CLI::App& cli, int& exitCode);

// `wendlow json parse FILE`: prints the compact JSON text of the file's tree on stdout and returns
// 0, or prints the parser's message (or why the file could not be read: missing, a folder,
// empty or blank) on stderr and returns 1.
int RunJsonParse(const std::string& path);
int RunJsonParse(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace app
