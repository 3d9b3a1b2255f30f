/*
 * Prints a save file as one line of JSON, or writes a save file for a new game. Showing goes from
 * bytes to a decoded CharacterData, then through a cleaned copy of its name into SaveFields, whose
 * field list drives the JSON writer. Results go to the out stream and complaints to the err
 * stream, so the JSON can be piped on by itself. The versions without streams pass the standard
 * ones, and the command line callbacks use those.
 */
#include "app/commands/save_command.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>
#include <system_error>

#include "engine/io/read_file.h"
#include "framework/json/json.h"
#include "game/save/character_data.h"
#include "game/save/save_load.h"

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) {
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
  // fail the range tests below.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Reads the first byte without a check, so s must not be empty; the loop in ValidUtf8 ensures
  // that.
  unsigned char lead = byte(0);
  // The lead byte decides the length. Continuation bytes (0x80 to 0xBF), 0xC0 and 0xC1 (overlong
  // forms) and anything above 0xF4 cannot start a sequence and give 0.
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  // A sequence cut off by the end of the text is refused here, before the loop reads past the end.
  if (length == 0 || length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing above U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  // The surrogates start at U+D800, which would be written ED A0 80, so a second byte above 0x9F
  // is refused after 0xED.
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

// The name with every byte that is not UTF-8 replaced by U+FFFD, so the printed JSON is valid.
std::string ValidUtf8(std::string_view s) {
  std::string out;
  // Each round moves on by a whole valid sequence or by one bad byte, so the loop ends and good
  // text after a bad byte is kept. A cut-off E2 82 at the end gives two replacement characters: E2
  // lacks its third byte, and 82 cannot start a sequence.
  for (std::size_t i = 0; i < s.size();) {
    if (std::size_t n = Utf8SequenceLength(s.substr(i))) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// The record's fields as `save show` prints them: the save file's names, in file order.
struct SaveFields {
  std::string characterName;
  std::int32_t busLevel = 0, driverSkill = 0, experince = 0, experienceToNextLevel = 0, stationCount = 0;
  std::int32_t helperBus1 = 0, helperBus2 = 0, helperBus3 = 0, tileCount = 0;
  std::int32_t yellowCity = 0, orangeCity = 0, pinkCity = 0, ticketPriceUpgrade = 0;
  std::int32_t City1 = 0, City2 = 0, City3 = 0, City4 = 0, City5 = 0;
  std::int64_t myMoney = 0;
  // This list sets the JSON keys and their order. A member left out of it would be filled by
  // ToJson but not printed.
  QUORVEX_JSON_RECORD(
      SaveFields, Field("characterName", &SaveFields::characterName),
      Field("busLevel", &SaveFields::busLevel), Field("driverSkill", &SaveFields::driverSkill),
      Field("experince", &SaveFields::experince),
      Field("experienceToNextLevel", &SaveFields::experienceToNextLevel),
      Field("stationCount", &SaveFields::stationCount), Field("helperBus1", &SaveFields::helperBus1),
      Field("helperBus2", &SaveFields::helperBus2), Field("helperBus3", &SaveFields::helperBus3),
      Field("tileCount", &SaveFields::tileCount), Field("yellowCity", &SaveFields::yellowCity),
      Field("orangeCity", &SaveFields::orangeCity), Field("pinkCity", &SaveFields::pinkCity),
      Field("ticketPriceUpgrade", &SaveFields::ticketPriceUpgrade), Field("City1", &SaveFields::City1),
      Field("City2", &SaveFields::City2), Field("City3", &SaveFields::City3),
      Field("City4", &SaveFields::City4), Field("City5", &SaveFields::City5),
      Field("myMoney", &SaveFields::myMoney))
};

std::string ToJson(const CharacterData& d) {
  // The values are matched to the members by position. Most are 32-bit integers, so two swapped
  // lines would still compile and print under each other's names; keep this order equal to the
  // declarations in SaveFields.
  const SaveFields fields{ValidUtf8(d.characterName),
                          d.busLevel,
                          d.driverSkill,
                          d.experince,
                          d.experienceToNextLevel,
                          d.stationCount,
                          d.helperBus1,
                          d.helperBus2,
                          d.helperBus3,
                          d.tileCount,
                          d.yellowCity,
                          d.orangeCity,
                          d.pinkCity,
                          d.ticketPriceUpgrade,
                          d.City1,
                          d.City2,
                          d.City3,
                          d.City4,
                          d.City5,
                          d.myMoney};
  return Quorvex::Serialization::Json::SerializeToString(fields) + "\n";
}

}  // namespace

namespace app {

int RunSaveShow(const std::string& file, std::ostream& out, std::ostream& err) {
  std::string error;
  // The size limit is the save loader's own constant. A file that cannot be read ends here with
  // the reader's reason, before any decoding.
  auto bytes = engine::io::ReadFile(file, SaveLoad::kMaxFileBytes, &error);
  if (!bytes) {
    err << "wendlow save show: cannot read " << file << ": " << error << "\n";
    return 1;
  }
  auto read = CharacterData::Deserialize(*bytes);
  switch (read.status) {
    case CharacterData::ReadStatus::Record: {
      out << ToJson(read.record);
      // The JSON above shows the stored values uncorrected. Values out of range are only listed on
      // err, for example "busLevel 999 (1 to 10)", and the result is still 0 because the file was
      // readable as a save.
      const auto outOfRange = read.record.OutOfRangeFields();
      if (!outOfRange.empty()) {
        err << "wendlow save show: out of range (the game loads them corrected):";
        for (const auto& o : outOfRange) err << ' ' << o.field << ' ' << o.stored << " (" << o.range << ')';
        err << '\n';
      }
      return 0;
    }
    case CharacterData::ReadStatus::OtherObject:
      err << "wendlow save show: " << file << " is not a save file: it holds another kind of object\n";
      return 1;
    case CharacterData::ReadStatus::Undecodable:
      // Leaves the switch for the shared ending below, which reports the damage and returns 1.
      break;
  }
  err << "wendlow save show: " << file
      << " is not a save file: it is damaged or not a CharacterData record\n";
  return 1;
}

int RunSaveShow(const std::string& file) { return RunSaveShow(file, std::cout, std::cerr); }

int RunSaveNew(const std::string& file, bool force, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a missing target counts as existing and
  // is kept. With ec the call reports errors without throwing. A status that cannot be found out,
  // for example for lack of permission, is not not_found either, so the file is refused. A missing
  // parent folder does count as not_found and is left for SaveDataTo to report.
  if (!force && std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
    err << "wendlow save new: " << file << " exists; it is kept (--force replaces it)\n";
    return 1;
  }
  // SaveDataTo returns the error text, and an empty string means the file was written.
  std::string error = SaveLoad::SaveDataTo(file, CharacterData::NewGame());
  if (!error.empty()) {
    err << "wendlow save new: " << error << "\n";
    return 1;
  }
  out << "wrote a new-game save file to " << file << "\n";
  return 0;
}

// Without a force argument an existing file is kept.
int RunSaveNew(const std::string& file, std::ostream& out, std::ostream& err) {
  return RunSaveNew(file, false, out, err);
}

int RunSaveNew(const std::string& file, bool force) { return RunSaveNew(file, force, std::cout, std::cerr); }

void AddSaveCommand(CLI::App& cli, int& exitCode) {
  // Both subcommands write to this one string. That works because exactly one of them is required
  // per run, so only one FILE is parsed. The callbacks share ownership of it, since they run after
  // this function has returned.
  auto file = std::make_shared<std::string>();
  auto force = std::make_shared<bool>(false);
  CLI::App* save = cli.add_subcommand("save", "Inspect or create save files");
  save->require_subcommand(1);
  CLI::App* show = save->add_subcommand("show", "Print a save file's fields as JSON");
  show->add_option("FILE", *file, "save file")->required();
  show->callback([file, &exitCode] { exitCode = RunSaveShow(*file); });
  CLI::App* made = save->add_subcommand("new", "Write a new-game save file");
  made->add_option("FILE", *file, "save file")->required();
  made->add_flag("--force", *force, "replace an existing file");
  made->callback([file, force, &exitCode] { exitCode = RunSaveNew(*file, *force); });
}

}  // namespace app
