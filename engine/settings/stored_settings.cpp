#include "engine/settings/stored_settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/io/atomic_file.h"
#include "engine/settings/detail/settings_store.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
  bool loaded = false;
  bool dirty = false;
  std::map<std::string, Value> values;
};

Store& S() {
  WENDLOW_ASSERT_MAIN_THREAD("engine::StoredSettings");
  static Store s;
  return s;
}

// The file: {"ints": {"k": 1}, "floats": {"k": 0.5}, "strings": {"k": "v"}}. A small reader of
// exactly what the writer produces, so a damaged file is detected rather than half-read.
class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}
  bool Parse(std::map<std::string, Value>& out) {
    Ws();
    if (!Eat('{')) return false;
    Ws();
    if (Eat('}')) return End();
    do {
      Ws();
      std::string section;
      if (!Str(section)) return false;
      Ws();
      if (!Eat(':')) return false;
      Ws();
      if (!Eat('{')) return false;
      Ws();
      if (!Eat('}')) {
        do {
          Ws();
          std::string key;
          if (!Str(key)) return false;
          Ws();
          if (!Eat(':')) return false;
          Ws();
          if (section == "strings") {
            std::string v;
            if (!Str(v)) return false;
            out[key] = v;
          } else {
            std::size_t start = i_;
            while (i_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[i_])) || t_[i_] == '-' ||
                                      t_[i_] == '+' || t_[i_] == '.' || t_[i_] == 'e' || t_[i_] == 'E'))
              ++i_;
            std::string_view num = t_.substr(start, i_ - start);
            if (section == "ints") {
              int v = 0;
              auto r = std::from_chars(num.data(), num.data() + num.size(), v);
              if (r.ec != std::errc() || r.ptr != num.data() + num.size()) return false;
              out[key] = v;
            } else if (section == "floats") {
              float v = 0;
              auto r = std::from_chars(num.data(), num.data() + num.size(), v);
              if (r.ec != std::errc() || r.ptr != num.data() + num.size()) return false;
              out[key] = v;
            } else {
              return false;
            }
          }
          Ws();
        } while (Eat(','));
        if (!Eat('}')) return false;
      }
      Ws();
    } while (Eat(','));
    if (!Eat('}')) return false;
    return End();
  }

 private:
  bool End() {
    Ws();
    return i_ == t_.size();
  }
  void Ws() {
    while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
  }
  bool Eat(char c) {
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool Str(std::string& out) {
    if (!Eat('"')) return false;
    while (i_ < t_.size() && t_[i_] != '"') {
      char c = t_[i_++];
      if (c == '\\') {
        if (i_ >= t_.size()) return false;
        char e = t_[i_++];
        switch (e) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case 'n':
            out += '\n';
            break;
          case 't':
            out += '\t';
            break;
          case 'r':
            out += '\r';
            break;
          case 'u': {
            if (i_ + 4 > t_.size()) return false;
            unsigned v = 0;
            auto r = std::from_chars(t_.data() + i_, t_.data() + i_ + 4, v, 16);
            if (r.ptr != t_.data() + i_ + 4) return false;
            i_ += 4;
            if (v > 0xFF) return false;  // the writer escapes control characters only
            out += static_cast<char>(v);
            break;
          }
          default:
            return false;
        }
      } else {
        out += c;
      }
    }
    return Eat('"');
  }
  std::string_view t_;
  std::size_t i_ = 0;
};

void Quote(std::ostringstream& o, const std::string& s) {
  o << '"';
  for (char c : s) {
    switch (c) {
      case '"':
        o << "\\\"";
        break;
      case '\\':
        o << "\\\\";
        break;
      case '\n':
        o << "\\n";
        break;
      case '\t':
        o << "\\t";
        break;
      case '\r':
        o << "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
          o << buf;
        } else {
          o << c;
        }
    }
  }
  o << '"';
}

std::string Serialize(const std::map<std::string, Value>& values) {
  std::ostringstream o;
  o << "{\n";
  const char* sections[] = {"ints", "floats", "strings"};
  for (int s = 0; s < 3; ++s) {
    o << "  \"" << sections[s] << "\": {";
    bool first = true;
    for (auto& [k, v] : values) {
      if (static_cast<int>(v.index()) != s) continue;
      o << (first ? "\n    " : ",\n    ");
      first = false;
      Quote(o, k);
      o << ": ";
      if (s == 0)
        o << std::get<int>(v);
      else if (s == 1) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, std::get<float>(v));
        std::string text(buf, r.ptr);
        if (text == "inf" || text == "-inf" || text == "nan" || text == "-nan") text = "0";
        o << text;
      } else
        Quote(o, std::get<std::string>(v));
    }
    o << (first ? "}" : "\n  }") << (s < 2 ? ",\n" : "\n");
  }
  o << "}\n";
  return o.str();
}

void Load() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  std::string path = StoredSettings::Path();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  std::map<std::string, Value> values;
  if (in.bad() || !Reader(buf.str()).Parse(values)) {
    std::string kept = io::KeepDamagedFile(path).value_or("(could not be moved)");
    Debug::LogError("Stored settings in " + path + " could not be read; kept as " + kept +
                    ", starting with empty settings");
    return;
  }
  s.values = std::move(values);
}

void Set(const std::string& key, Value v) {
  Load();
  auto& s = S();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == v) return;
  s.values[key] = std::move(v);
  s.dirty = true;
}

}  // namespace

namespace detail {
void SettingsStore::Reset() { S() = Store{}; }
void SettingsStore::FlushIfDirty() {
  if (S().dirty) StoredSettings::Save();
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
  auto& s = S();
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(Path()).parent_path(), ec);
  if (!io::WriteFileAtomically(Path(), Serialize(s.values), &error)) {
    Debug::LogError("Stored settings could not be written to " + Path() + ": " + error);
    return;  // stays dirty: tried again at the next frame's end
  }
  s.dirty = false;
}

}  // namespace engine
