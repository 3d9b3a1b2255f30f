#include "game/save/character_data.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <variant>

#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"

namespace {

using engine::NrbfMemberInfo;
using engine::NrbfMemberType;
using engine::NrbfPrimitiveType;

// Object and library ids as the platform serializer assigns them for one object with a string:
// the root first, then its library, then the string.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kNameId = 3;

// The nineteen primitive members after the name, in file order.
constexpr std::array<std::int32_t CharacterData::*, 18> kInt32Fields = {
    &CharacterData::busLevel,
    &CharacterData::driverSkill,
    &CharacterData::experince,
    &CharacterData::experienceToNextLevel,
    &CharacterData::stationCount,
    &CharacterData::helperBus1,
    &CharacterData::helperBus2,
    &CharacterData::helperBus3,
    &CharacterData::tileCount,
    &CharacterData::yellowCity,
    &CharacterData::orangeCity,
    &CharacterData::pinkCity,
    &CharacterData::ticketPriceUpgrade,
    &CharacterData::City1,
    &CharacterData::City2,
    &CharacterData::City3,
    &CharacterData::City4,
    &CharacterData::City5,
};

const std::array<NrbfMemberInfo, 20>& Members() {
  static const std::array<NrbfMemberInfo, 20> members = [] {
    const auto int32 = NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
    return std::array<NrbfMemberInfo, 20>{{
        {"characterName", NrbfMemberType::String()},
        {"busLevel", int32},
        {"driverSkill", int32},
        {"experince", int32},
        {"experienceToNextLevel", int32},
        {"stationCount", int32},
        {"helperBus1", int32},
        {"helperBus2", int32},
        {"helperBus3", int32},
        {"tileCount", int32},
        {"yellowCity", int32},
        {"orangeCity", int32},
        {"pinkCity", int32},
        {"ticketPriceUpgrade", int32},
        {"City1", int32},
        {"City2", int32},
        {"City3", int32},
        {"City4", int32},
        {"City5", int32},
        {"myMoney", NrbfMemberType::Primitive(NrbfPrimitiveType::Int64)},
    }};
  }();
  return members;
}

}  // namespace

CharacterData CharacterData::NewGame() {
  CharacterData d;
  d.busLevel = 1;
  d.driverSkill = 1;
  d.experince = 1;
  d.experienceToNextLevel = 100;
  d.stationCount = 2;
  d.tileCount = 1;
  d.yellowCity = 200;
  d.orangeCity = 500;
  d.pinkCity = 300;
  d.ticketPriceUpgrade = 1;
  d.City1 = 1;
  d.City2 = 1;
  return d;
}

namespace {

// The fields with a range, in file order: the two levels and the eight flags.
struct Ranged {
  std::int32_t CharacterData::*field;
  const char* name;
  bool level;  // 1..10, else a flag 0 or 1
};
constexpr Ranged kRanged[] = {
    {&CharacterData::busLevel, "busLevel", true},
    {&CharacterData::helperBus1, "helperBus1", false},
    {&CharacterData::helperBus2, "helperBus2", false},
    {&CharacterData::helperBus3, "helperBus3", false},
    {&CharacterData::ticketPriceUpgrade, "ticketPriceUpgrade", true},
    {&CharacterData::City1, "City1", false},
    {&CharacterData::City2, "City2", false},
    {&CharacterData::City3, "City3", false},
    {&CharacterData::City4, "City4", false},
    {&CharacterData::City5, "City5", false},
};
constexpr std::int32_t kLowestLevel = 1, kHighestLevel = 10;

}  // namespace

std::vector<CharacterData::OutOfRange> CharacterData::OutOfRangeFields() const {
  std::vector<OutOfRange> out;
  for (const Ranged& r : kRanged) {
    const std::int32_t v = this->*r.field;
    const std::int32_t corrected = r.level ? std::clamp(v, kLowestLevel, kHighestLevel) : (v != 0 ? 1 : 0);
    if (corrected != v) out.push_back({r.name, v, corrected, r.level ? "1 to 10" : "0 or 1"});
  }
  return out;
}

CharacterData CharacterData::Corrected() const {
  CharacterData d = *this;
  for (const OutOfRange& o : OutOfRangeFields())
    for (const Ranged& r : kRanged)
      if (std::string_view(r.name) == o.field) d.*r.field = o.corrected;
  return d;
}

std::vector<std::uint8_t> CharacterData::Serialize() const {
  engine::NrbfWriter w;
  w.Reserve(512 + characterName.size());  // a save is ≈460 bytes: one allocation, not one per doubling
  w.WriteHeader(kRootId, -1);
  w.WriteLibrary(kLibraryId, kLibraryName);
  w.WriteClassWithMembersAndTypes(kRootId, "CharacterData", Members(), kLibraryId);
  // An empty name is still a string record, never a null.
  w.WriteObjectString(kNameId, characterName);
  for (auto field : kInt32Fields) w.WritePrimitive(this->*field);
  w.WritePrimitive(myMoney);
  w.WriteMessageEnd();
  return w.TakeBytes();
}

CharacterData::ReadResult CharacterData::Deserialize(std::span<const std::uint8_t> bytes) {
  ReadResult result;
  auto doc = engine::ReadNrbf(bytes);
  if (!doc) return result;  // Undecodable
  const auto* root = doc->Root() == nullptr ? nullptr : std::get_if<engine::NrbfClassObject>(doc->Root());
  if (root == nullptr || root->name != "CharacterData" || !root->libraryId) {
    result.status = ReadStatus::OtherObject;
    return result;
  }
  // Our class by name: its members must be exactly ours, or the stream is not one we can map.
  const auto& members = Members();
  if (root->members.size() != members.size()) return result;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (root->members[i] != members[i]) return result;
  }
  const engine::NrbfValue& name = root->values[0];
  if (const std::string* text = doc->FindString(name)) {
    result.record.characterName = *text;
  } else if (!std::holds_alternative<engine::NrbfNull>(name)) {
    return result;  // a reference to something that is not a string
  }
  // The member types were checked above, so the values hold exactly these primitives.
  for (std::size_t i = 0; i < kInt32Fields.size(); ++i) {
    result.record.*kInt32Fields[i] =
        std::get<std::int32_t>(std::get<engine::NrbfPrimitive>(root->values[i + 1]));
  }
  result.record.myMoney = std::get<std::int64_t>(std::get<engine::NrbfPrimitive>(root->values[19]));
  result.status = ReadStatus::Record;
  return result;
}
