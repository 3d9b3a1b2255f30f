#pragma once

#include <string>

namespace engine {

// Small persistent values under fixed keys, one JSON file ("settings.json") in the data folder.
// Changes are written at the end of the frame that made them and on quit, by atomic replace.
// A file that cannot be read is kept beside it (renamed) and the settings start empty.
// Typed: reading a key as another type gives the default.
// Main thread only: the values are not guarded against other threads (a worker that needs a value
// is handed it, or posts its change to the main thread); asserted where assertions are on.
class StoredSettings {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes now if anything changed.
  static void Save();
  // The file's full path.
  static std::string Path();
};

}  // namespace engine
