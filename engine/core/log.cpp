/*
 * Writes log lines to stderr and an optional file, then passes them to registered listeners. The
 * level helpers funnel into Write, and one static state holds the listeners, the echo switch and
 * the file handle. Each access to that state takes its mutex, so lines from different threads
 * don't interleave.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Debug::Listener>> listeners;
  int nextId = 1;
  bool echo = true;
  std::FILE* file = nullptr;
};
LogState& State() {
  static LogState s;
  return s;
}
const char* Prefix(LogType t) {
  switch (t) {
    case LogType::Error:
      return "error: ";
    case LogType::Assert:
      return "assert: ";
    case LogType::Warning:
      return "warning: ";
    case LogType::Exception:
      return "exception: ";
    case LogType::Log:
      return "";
  }
  return "";
}
}  // namespace

void Debug::Log(std::string_view m) { Write(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogType::Error, m); }
void Debug::LogException(std::string_view m) { Write(LogType::Exception, m); }

void Debug::Write(LogType type, std::string_view message) {
  auto& s = State();
  // Listeners are copied under the lock and called after it is released. The mutex isn't
  // recursive, so a listener that logs or removes itself would otherwise deadlock.
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
    const char* prefix = Prefix(type);
    // A string_view needn't end in a null, so the length is passed explicitly.
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    if (s.file) {
      std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
      std::fflush(s.file);
    }
  }
  // A failing listener must not break the caller.
  for (auto& l : listeners) try {
      l(type, message);
    } catch (...) {
    }
}

int Debug::AddListener(Listener listener) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Debug::RemoveListener(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // An unknown id matches nothing and leaves the list as it was.
  std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

void Debug::SetConsoleEcho(bool on) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

void Debug::SetLogFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  // If opening fails, the handle is null and Write skips the file copy.
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

}  // namespace engine
