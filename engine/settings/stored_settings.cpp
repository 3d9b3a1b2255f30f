#include "engine/settings/stored_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/io/atomic_file.h"
#include "engine/io/background_writer.h"
#include "engine/settings/detail/settings_store.h"
#include "engine/settings/settings_file.h"

namespace engine {

namespace {

using Value = SettingsFile::Value;

struct Store {
  bool loaded = false;
  bool dirty = false;
  SettingsFile::Values values;
};

// Every access to the store passes through here, so the thread assertion covers all of them.
Store& S() {
  WENDLOW_ASSERT_MAIN_THREAD("engine::StoredSettings");
  static Store s;
  return s;
}

void Load() {
  Store& s = S();
  if (s.loaded) return;
  // Set before reading, so a missing or damaged file is dealt with once and not again on each
  // access; only Reset() clears it.
  s.loaded = true;
  s.values.clear();
  std::string path = StoredSettings::Path();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  std::optional<SettingsFile::Values> values;
  // A read error leaves values empty, so it takes the same path as text that does not parse.
  if (!in.bad()) values = SettingsFile::Parse(buf.str());
  if (!values) {
    std::string kept = io::KeepDamagedFile(path).value_or("(could not be moved)");
    Debug::LogError("Stored settings in " + path + " could not be read; kept as " + kept +
                    ", starting with empty settings");
    return;
  }
  s.values = std::move(*values);
}

// The file is written off the main thread: at the end of a busy frame (a lifetime revenue per ad,
// a consent answer) the frame costs only the hand-over, not the fsync. Never destroyed, for the
// same reason as the save file's writer: a static runtime may still flush it when it ends.
io::BackgroundWriter& Writer() {
  static io::BackgroundWriter* writer = [] {
    auto* made = new io::BackgroundWriter;
    std::atexit([] { Writer().Flush(); });
    return made;
  }();
  return *writer;
}

// Failed writes are logged; the values are still in memory, so they are handed over again.
void ReportFailedWrites() {
  for (const std::string& error : Writer().TakeErrors()) {
    Debug::LogError("Stored settings could not be written to " + error);
    if (S().loaded) S().dirty = true;
  }
}

void HandOver() {
  Store& s = S();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(StoredSettings::Path()).parent_path(), ec);
  Writer().Submit(StoredSettings::Path(), SettingsFile::Serialize(s.values));
  s.dirty = false;
}

void Set(const std::string& key, Value v) {
  Load();
  auto& s = S();
  auto it = s.values.find(key);
  // Equality includes the type: over a stored int 1, SetInt with 1 changes nothing, while SetFloat
  // with 1.0f replaces it and marks the store dirty.
  if (it != s.values.end() && it->second == v) return;
  s.values[key] = std::move(v);
  s.dirty = true;
}

}  // namespace

namespace detail {
void SettingsStore::Reset() {
  Writer().Flush();
  Writer().TakeErrors();  // the runtime that made them reported what it saw
  S() = Store{};
}
void SettingsStore::FlushIfDirty() {
  ReportFailedWrites();
  if (S().dirty) HandOver();
}
void SettingsStore::WriteNow() {
  FlushIfDirty();
  Writer().Flush();
  ReportFailedWrites();
}
}  // namespace detail

std::string StoredSettings::Path() {
  return (std::filesystem::path(Application::persistentDataPath()) / "settings.json").string();
}

int StoredSettings::GetInt(const std::string& key, int def) {
  Load();
  auto it = S().values.find(key);
  return it != S().values.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : def;
}
float StoredSettings::GetFloat(const std::string& key, float def) {
  Load();
  auto it = S().values.find(key);
  return it != S().values.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                             : def;
}
std::string StoredSettings::GetString(const std::string& key, const std::string& def) {
  Load();
  auto it = S().values.find(key);
  return it != S().values.end() && std::holds_alternative<std::string>(it->second)
             ? std::get<std::string>(it->second)
             : def;
}
void StoredSettings::SetInt(const std::string& key, int v) { Set(key, v); }
void StoredSettings::SetFloat(const std::string& key, float v) { Set(key, v); }
void StoredSettings::SetString(const std::string& key, const std::string& v) { Set(key, v); }
bool StoredSettings::HasKey(const std::string& key) {
  Load();
  return S().values.count(key) > 0;
}
void StoredSettings::DeleteKey(const std::string& key) {
  Load();
  if (S().values.erase(key)) S().dirty = true;
}
void StoredSettings::DeleteAll() {
  Load();
  if (!S().values.empty()) S().dirty = true;
  S().values.clear();
}
void StoredSettings::Save() {
  Load();
  Writer().Flush();
  ReportFailedWrites();
  HandOver();
  Writer().Flush();
  ReportFailedWrites();  // stays dirty then: tried again at the next frame's end
}

}  // namespace engine
