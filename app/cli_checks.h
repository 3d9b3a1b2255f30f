#pragma once

// Checks of command-line values, with short messages (the value echoed at most 24 characters).

#include <CLI/CLI.hpp>

namespace app {

// A finite decimal number from low to high; low itself only when lowIncluded.
CLI::Validator FiniteNumber(double low, bool lowIncluded, double high);
// A whole number from 0 to 2^64 - 1, digits only.
CLI::Validator Seed();
// Anything but the empty text.
CLI::Validator NotEmpty(const std::string& what);

}  // namespace app
