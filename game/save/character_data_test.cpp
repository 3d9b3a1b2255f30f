#include "game/save/character_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Status = CharacterData::ReadStatus;

// Builds expected bytes by hand: raw bytes, text without its length prefix, little-endian ints.
struct Fixture {
  Bytes bytes;
  Fixture& Raw(std::initializer_list<std::uint8_t> b) {
    bytes.insert(bytes.end(), b);
    return *this;
  }
  Fixture& Text(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Fixture& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Fixture& I64(std::int64_t v) {
    for (int i = 0; i < 8; ++i)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    return *this;
  }
};

// Offsets in the new-game file: the library record after the 17-byte header, the class record
// after the 76-byte library record, its member names (211 bytes), binary types (20), primitive
// types (19) and library id, then the name record and the values.
constexpr std::size_t kClassAt = 17 + 76;
constexpr std::size_t kClassNameAt = kClassAt + 1 + 4 + 1;
constexpr std::size_t kNamesAt = kClassAt + 1 + 4 + 14 + 4;
constexpr std::size_t kTypesAt = kNamesAt + 211;
constexpr std::size_t kPrimitiveTypesAt = kTypesAt + 20;
constexpr std::size_t kLibraryIdAt = kPrimitiveTypesAt + 19;
constexpr std::size_t kNameRecordAt = kLibraryIdAt + 4;

// The new-game file, record by record.
Bytes NewGameFile() {
  Fixture f;
  // SerializationHeaderRecord: type 0, root id 1, header id -1, version 1.0.
  f.Raw({0x00}).I32(1).I32(-1).I32(1).I32(0);
  // BinaryLibrary: type 12, library id 2, name (70 bytes).
  f.Raw({0x0C}).I32(2).Raw({0x46}).Text(
      "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  // ClassWithMembersAndTypes: type 5, object id 1, class name, 20 members.
  f.Raw({0x05}).I32(1).Raw({0x0D}).Text("CharacterData").I32(20);
  // Member names, each with its one-byte length.
  f.Raw({0x0D}).Text("characterName");
  f.Raw({0x08}).Text("busLevel");
  f.Raw({0x0B}).Text("driverSkill");
  f.Raw({0x09}).Text("experince");
  f.Raw({0x15}).Text("experienceToNextLevel");
  f.Raw({0x0C}).Text("stationCount");
  f.Raw({0x0A}).Text("helperBus1");
  f.Raw({0x0A}).Text("helperBus2");
  f.Raw({0x0A}).Text("helperBus3");
  f.Raw({0x09}).Text("tileCount");
  f.Raw({0x0A}).Text("yellowCity");
  f.Raw({0x0A}).Text("orangeCity");
  f.Raw({0x08}).Text("pinkCity");
  f.Raw({0x12}).Text("ticketPriceUpgrade");
  f.Raw({0x05}).Text("City1");
  f.Raw({0x05}).Text("City2");
  f.Raw({0x05}).Text("City3");
  f.Raw({0x05}).Text("City4");
  f.Raw({0x05}).Text("City5");
  f.Raw({0x07}).Text("myMoney");
  // Binary types: String, then 19 x Primitive.
  f.Raw({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // Primitive types of the primitive members: 18 x Int32 (8), then Int64 (9).
  f.Raw({0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
         0x08, 0x09});
  // The class's library id.
  f.I32(2);
  // characterName: BinaryObjectString, type 6, object id 3, empty text (a string, not a null).
  f.Raw({0x06}).I32(3).Raw({0x00});
  // busLevel, driverSkill, experince, experienceToNextLevel, stationCount.
  f.I32(1).I32(1).I32(1).I32(100).I32(2);
  // helperBus1..3, tileCount, yellowCity, orangeCity, pinkCity, ticketPriceUpgrade.
  f.I32(0).I32(0).I32(0).I32(1).I32(200).I32(500).I32(300).I32(1);
  // City1..City5.
  f.I32(1).I32(1).I32(0).I32(0).I32(0);
  // myMoney.
  f.I64(0);
  // MessageEnd.
  f.Raw({0x0B});
  return f.bytes;
}

TEST(CharacterData, NewGameFileIsByteExact) {
  EXPECT_EQ(CharacterData::NewGame().Serialize(), NewGameFile());
  auto read = CharacterData::Deserialize(NewGameFile());
  ASSERT_EQ(read.status, Status::Record);
  EXPECT_EQ(read.record, CharacterData::NewGame());
}

TEST(CharacterData, RoundTripsEveryField) {
  CharacterData big = CharacterData::NewGame();
  big.myMoney = (std::int64_t{1} << 31) + 12345;  // above the int32 range
  big.characterName = "";
  CharacterData all;
  all.characterName = "Zoë \"the driver\"";
  all.myMoney = -9'000'000'000;
  std::int32_t v = 1;
  for (auto* field :
       {&all.busLevel, &all.driverSkill, &all.experince, &all.experienceToNextLevel, &all.stationCount,
        &all.helperBus1, &all.helperBus2, &all.helperBus3, &all.tileCount, &all.yellowCity, &all.orangeCity,
        &all.pinkCity, &all.ticketPriceUpgrade, &all.City1, &all.City2, &all.City3, &all.City4, &all.City5}) {
    *field = v++ * -1000003;  // distinct per field, so a swapped pair would show
  }
  for (const CharacterData& data : {big, all}) {
    auto read = CharacterData::Deserialize(data.Serialize());
    ASSERT_EQ(read.status, Status::Record);
    EXPECT_EQ(read.record, data);
  }
}

// The new-game file with a replacement for the name's record, for what the platform may write.
Bytes WithNameRecord(const Bytes& nameRecord, const Bytes& beforeEnd = {}) {
  Bytes file = NewGameFile();
  Bytes out(file.begin(), file.begin() + static_cast<long>(kNameRecordAt));
  out.insert(out.end(), nameRecord.begin(), nameRecord.end());
  out.insert(out.end(), file.begin() + static_cast<long>(kNameRecordAt + 6), file.end() - 1);
  out.insert(out.end(), beforeEnd.begin(), beforeEnd.end());
  out.push_back(0x0B);
  return out;
}

TEST(CharacterData, AcceptsWhatThePlatformSerializerWrites) {
  // A null name reads as an empty one.
  auto nullName = CharacterData::Deserialize(WithNameRecord({0x0A}));
  ASSERT_EQ(nullName.status, Status::Record);
  EXPECT_EQ(nullName.record, CharacterData::NewGame());

  // The name as a reference to a string record written after the object.
  auto byReference = CharacterData::Deserialize(
      WithNameRecord({0x09, 0x05, 0, 0, 0}, {0x06, 0x05, 0, 0, 0, 0x03, 'B', 'o', 'b'}));
  ASSERT_EQ(byReference.status, Status::Record);
  EXPECT_EQ(byReference.record.characterName, "Bob");

  // Another library name and id.
  Fixture other;
  other.Raw({0x00}).I32(1).I32(-1).I32(1).I32(0).Raw({0x0C}).I32(7).Raw({0x04}).Text("Game");
  const std::size_t classAt = other.bytes.size();
  Bytes file = NewGameFile();
  other.bytes.insert(other.bytes.end(), file.begin() + static_cast<long>(kClassAt), file.end());
  other.bytes[classAt + (kLibraryIdAt - kClassAt)] = 7;
  auto otherLibrary = CharacterData::Deserialize(other.bytes);
  ASSERT_EQ(otherLibrary.status, Status::Record);
  EXPECT_EQ(otherLibrary.record, CharacterData::NewGame());
}

TEST(CharacterData, RejectsDamagedFiles) {
  const Bytes good = NewGameFile();
  for (std::size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(CharacterData::Deserialize(std::span(good.data(), length)).status, Status::Undecodable);
  }

  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"myMoney declared Int32", with(kPrimitiveTypesAt + 18, 0x08)},
      {"busLevel declared Int64", with(kPrimitiveTypesAt, 0x09)},
      {"busLevel declared Single", with(kPrimitiveTypesAt, 0x0B)},
      {"a member renamed", with(kNamesAt + 1 + 13 + 1, 'B')},  // "BusLevel"
      {"characterName declared Object", with(kTypesAt, 0x02)},
      {"the name a reference to an integer", WithNameRecord({0x09, 0x01, 0, 0, 0})},
      {"garbage", Bytes(300, 0xA5)},
      {"an empty file", {}},
      {"text", Bytes{'{', '"', 'm', '"', ':', '1', '}'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CharacterData::Deserialize(c.bytes).status, Status::Undecodable);
  }

  // A well-formed stream of another class is another object, not a damaged one.
  Bytes renamed = good;
  renamed[kClassNameAt] = 'X';  // "XharacterData"
  EXPECT_EQ(CharacterData::Deserialize(renamed).status, Status::OtherObject);
  Fixture stringRoot;
  stringRoot.Raw({0x00}).I32(1).I32(-1).I32(1).I32(0).Raw({0x06}).I32(1).Raw({0x01, 'x', 0x0B});
  EXPECT_EQ(CharacterData::Deserialize(stringRoot.bytes).status, Status::OtherObject);
}

TEST(CharacterData, CopiesAProgressHolderAsTheFileMapsIt) {
  struct Holder {
    std::string cName = "Ann";
    std::int64_t myMoney = 77;
    std::int32_t busLevel = 2, driverSkill = 3, experience = 4, experienceToNextLevel = 5, stationCount = 6,
                 helperBus1 = 7, helperBus2 = 8, helperBus3 = 9, tileCount = 10, yellowCity = 11,
                 orangeCity = 12, pinkCity = 13, ticketPriceUpgrade = 14, city1 = 15, city2 = 16, city3 = 17,
                 city4 = 18, city5 = 19;
  };
  const CharacterData expected{"Ann", 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 77};
  EXPECT_EQ(CharacterData::From(Holder{}), expected);
}

}  // namespace
