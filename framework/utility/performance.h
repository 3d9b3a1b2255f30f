#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvex::Utility {

// Named time measurements written to the log.
class Performance {
 public:
  // Starts measuring `key` (a key already being measured is logged and left alone).
  static void StartExecution(std::string_view key);
  // Ends measuring `key` and logs the seconds and the equivalent number of 60 FPS frames.
  static void EndExecution(std::string_view key);
  static bool IsMeasured(std::string_view key);
  // Start time of a measured key in ticks of 100 ns, or -1.
  static std::int64_t StartTicks(std::string_view key);
  static void Reset();
};

}  // namespace Quorvex::Utility
