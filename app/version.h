#pragma once

namespace app {

// The program's version: `wendlow --version`, and the application version the engine reports.
inline constexpr const char* kVersion = "1.0.0";

}  // namespace app
