#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

// The engine log. Error, warning and information lines go to stderr and to "wendlow.log" in the
// data folder; listeners (the framework's log output, test captures) see every line first.
class Debug {
 public:
  using Listener = std::function<void(LogType, std::string_view)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(std::string_view message);
  static void Write(LogType type, std::string_view message);

  // Adds a listener; returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  // Turns the stderr copy on or off (the log file is always written when open).
  static void SetConsoleEcho(bool on);
  // Starts (or stops, with an empty path) the copy in a log file; appends.
  static void SetLogFile(const std::string& path);
};

}  // namespace engine
