#pragma once

namespace Quorvex::Logging {

// Severity of a log line; also used as a bit mask (Info | Warning | Error).
enum class Severity : int { None = 0, Info = 1, Warning = 2, Error = 4, All = 7 };

constexpr int operator&(Severity a, int mask) { return static_cast<int>(a) & mask; }
constexpr int operator|(Severity a, Severity b) { return static_cast<int>(a) | static_cast<int>(b); }

}  // namespace Quorvex::Logging
