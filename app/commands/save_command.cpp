#include "app/commands/save_command.h"

#include <cstdint>
#include <iostream>
#include <string_view>

#include "engine/io/read_file.h"
#include "game/save/character_data.h"
#include "game/save/save_load.h"

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing above U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

// A JSON string literal; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else if (std::size_t n = Utf8SequenceLength(s.substr(i))) {
          out.append(s.substr(i, n));
          i += n;
          continue;
        } else {
          out += "\\ufffd";
        }
    }
    ++i;
  }
  return out + "\"";
}

std::string ToJson(const CharacterData& d) {
  const std::pair<const char*, std::int64_t> numbers[] = {
      {"busLevel", d.busLevel},
      {"driverSkill", d.driverSkill},
      {"experince", d.experince},
      {"experienceToNextLevel", d.experienceToNextLevel},
      {"stationCount", d.stationCount},
      {"helperBus1", d.helperBus1},
      {"helperBus2", d.helperBus2},
      {"helperBus3", d.helperBus3},
      {"tileCount", d.tileCount},
      {"yellowCity", d.yellowCity},
      {"orangeCity", d.orangeCity},
      {"pinkCity", d.pinkCity},
      {"ticketPriceUpgrade", d.ticketPriceUpgrade},
      {"City1", d.City1},
      {"City2", d.City2},
      {"City3", d.City3},
      {"City4", d.City4},
      {"City5", d.City5},
      {"myMoney", d.myMoney},
  };
  std::string out = "{\n  \"characterName\": " + JsonString(d.characterName);
  for (const auto& [key, value] : numbers) {
    out += ",\n  \"";
    out += key;
    out += "\": " + std::to_string(value);
  }
  return out + "\n}\n";
}

}  // namespace

namespace app {

int RunSaveShow(const std::string& file, std::ostream& out, std::ostream& err) {
  std::string error;
  auto bytes = engine::io::ReadFile(file, SaveLoad::kMaxFileBytes, &error);
  if (!bytes) {
    err << "wendlow save show: cannot read " << file << ": " << error << "\n";
    return 1;
  }
  auto read = CharacterData::Deserialize(*bytes);
  switch (read.status) {
    case CharacterData::ReadStatus::Record:
      out << ToJson(read.record);
      return 0;
    case CharacterData::ReadStatus::OtherObject:
      err << "wendlow save show: " << file << " is not a save file: it holds another kind of object\n";
      return 1;
    case CharacterData::ReadStatus::Undecodable:
      break;
  }
  err << "wendlow save show: " << file
      << " is not a save file: it is damaged or not a CharacterData record\n";
  return 1;
}

int RunSaveShow(const std::string& file) { return RunSaveShow(file, std::cout, std::cerr); }

int RunSaveNew(const std::string& file, std::ostream& out, std::ostream& err) {
  std::string error = SaveLoad::SaveDataTo(file, CharacterData::NewGame());
  if (!error.empty()) {
    err << "wendlow save new: " << error << "\n";
    return 1;
  }
  out << "wrote a new-game save file to " << file << "\n";
  return 0;
}

int RunSaveNew(const std::string& file) { return RunSaveNew(file, std::cout, std::cerr); }

}  // namespace app
