#pragma once
// The engine's folders and mode, cached on the main thread so worker threads can read them.

#include <string>

namespace Quorvex::Utility {

class Application {
 public:
  // Reads the values from the engine (main thread; the component host calls it at start).
  static void CacheRuntimeValues();
  static std::string DataPath();
  static std::string PersistentDataPath();
  static std::string TemporaryCachePath();
  static std::string StreamingAssetsPath();
  // True for runs without a window.
  static bool IsBatchMode();
  static void Reset();
};

}  // namespace Quorvex::Utility
