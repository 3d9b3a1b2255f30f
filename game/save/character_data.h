#pragma once

// The saved progress record: one MS-NRBF class "CharacterData" whose twenty fields, their names
// (including the spelling "experince" and the capital "City1".."City5"), order and types are
// the save file's format.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct CharacterData {
  std::string characterName;
  std::int32_t busLevel = 0;
  std::int32_t driverSkill = 0;
  std::int32_t experince = 0;
  std::int32_t experienceToNextLevel = 0;
  std::int32_t stationCount = 0;
  std::int32_t helperBus1 = 0;
  std::int32_t helperBus2 = 0;
  std::int32_t helperBus3 = 0;
  std::int32_t tileCount = 0;
  std::int32_t yellowCity = 0;
  std::int32_t orangeCity = 0;
  std::int32_t pinkCity = 0;
  std::int32_t ticketPriceUpgrade = 0;
  std::int32_t City1 = 0;
  std::int32_t City2 = 0;
  std::int32_t City3 = 0;
  std::int32_t City4 = 0;
  std::int32_t City5 = 0;
  std::int64_t myMoney = 0;

  bool operator==(const CharacterData&) const = default;

  // The code library named in the file's library record.
  static constexpr const char* kLibraryName =
      "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

  // The record of a progress holder: copies its saved fields (cName, experience, city1.. map to
  // characterName, experince, City1..).
  template <typename Character>
  static CharacterData From(const Character& c);

  // The progress a new game starts with: no name, no money, every level 1, experience 1 of 100,
  // 2 stations, 1 tile, district costs 200/500/300, districts 1 and 2 open.
  static CharacterData NewGame();

  // A stored value the game cannot play with: a bus or ticket level outside 1 to 10, a helper or
  // district flag other than 0 or 1.
  struct OutOfRange {
    const char* field;  // the record's field name ("busLevel")
    std::int32_t stored;
    std::int32_t corrected;  // the level clamped to 1..10; a flag: any non-zero value is 1
    const char* range;       // "1 to 10" or "0 or 1"
  };
  // The fields out of range, in file order; empty for a record the game plays as it stands.
  std::vector<OutOfRange> OutOfRangeFields() const;
  // The record with those fields corrected.
  CharacterData Corrected() const;

  // The complete save file for this record, as the platform's binary serializer lays it out.
  std::vector<std::uint8_t> Serialize() const;

  enum class ReadStatus {
    Record,       // a CharacterData; `record` holds it
    OtherObject,  // a well-formed stream whose root is something else (or null)
    Undecodable,  // not a complete stream, or a CharacterData whose members do not match
  };
  struct ReadResult;
  // Decodes a save file. Accepts what the platform's serializer writes for this class (a null
  // name, any library name, the name written by reference); rejects everything else.
  static ReadResult Deserialize(std::span<const std::uint8_t> bytes);
};

struct CharacterData::ReadResult {
  ReadStatus status = ReadStatus::Undecodable;
  CharacterData record;
};

template <typename Character>
CharacterData CharacterData::From(const Character& c) {
  CharacterData d;
  d.characterName = c.cName;
  d.busLevel = c.busLevel;
  d.driverSkill = c.driverSkill;
  d.experince = c.experience;
  d.experienceToNextLevel = c.experienceToNextLevel;
  d.stationCount = c.stationCount;
  d.helperBus1 = c.helperBus1;
  d.helperBus2 = c.helperBus2;
  d.helperBus3 = c.helperBus3;
  d.tileCount = c.tileCount;
  d.yellowCity = c.yellowCity;
  d.orangeCity = c.orangeCity;
  d.pinkCity = c.pinkCity;
  d.ticketPriceUpgrade = c.ticketPriceUpgrade;
  d.City1 = c.city1;
  d.City2 = c.city2;
  d.City3 = c.city3;
  d.City4 = c.city4;
  d.City5 = c.city5;
  d.myMoney = c.myMoney;
  return d;
}
