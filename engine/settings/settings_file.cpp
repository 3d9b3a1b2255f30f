/*
 * Turns a map of typed settings into sectioned JSON text and back. Serialize goes over the map
 * once per type and escapes strings with Quote; Parse runs a Reader, which moves one index forward
 * through the text and gives up at the first mismatch. The two sides must stay in step: the
 * section names, escapes and number formats written by one have to be accepted by the other.
 */
#include "engine/settings/settings_file.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace engine {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}
  // Section names are judged only when a value is reached, so an unknown section with no entries
  // passes. After a comma another quoted name is required, which refuses a trailing comma.
  bool Parse(SettingsFile::Values& out) {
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
            // Gathers a run of characters that could belong to a number and leaves the judging to
            // from_chars, which must use up the whole run. Among the ints, 1.5 stops at the point
            // and is refused; so is an empty run.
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
  // Appends to `out`, so callers pass an empty string; after a failure it may hold part of the
  // text.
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
    // The loop also ends when the text runs out; then no quote is left and this returns false.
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
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be escaped.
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

}  // namespace

std::optional<SettingsFile::Values> SettingsFile::Parse(std::string_view text) {
  Values values;
  if (!Reader(text).Parse(values)) return std::nullopt;
  return values;
}

std::string SettingsFile::Serialize(const Values& values) {
  std::ostringstream o;
  o << "{\n";
  // The position of each name must match the index of its type in Value, since entries are picked
  // by comparing the two.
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
        // Without a precision, to_chars gives the shortest text that reads back to the same float,
        // so 0.1f is written as 0.1. It adds no terminating zero, hence the string built up to
        // r.ptr.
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

}  // namespace engine
