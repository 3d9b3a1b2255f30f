#pragma once

#include <string>

namespace app {

// `wendlow json parse FILE`: prints the compact JSON text of the file's tree on stdout and returns
// 0, or prints the parser's message (or why the file could not be read) on stderr and returns 1.
int RunJsonParse(const std::string& path);

}  // namespace app
