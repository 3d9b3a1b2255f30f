/*
 * Feeds byte streams to ReadNrbf and checks both what it decodes and what it refuses. FlatStream
 * builds one well-formed document with NrbfWriter; the round-trip test compares its decoded form
 * with kMembers, and the truncation and malformed-stream tests damage copies of it. Other broken
 * streams, and a record the writer has no method for, are spelled out as raw bytes. Since the
 * well-formed input comes from the writer, a change of layout there reaches these tests too.
 */
#include "engine/serialization/nrbf_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/serialization/nrbf_writer.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The order here is the order in which FlatStream must write the values. Primitive values carry no
// type in the stream, so only the class record made from this table tells the reader to take four
// bytes for count and eight for big.
const NrbfMemberInfo kMembers[] = {
    {"name", NrbfMemberType::String()},
    {"count", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)},
    {"big", NrbfMemberType::Primitive(NrbfPrimitiveType::Int64)},
    {"ratio", NrbfMemberType::Primitive(NrbfPrimitiveType::Single)},
    {"on", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean)},
};

// A stream laid out as the platform serializer writes one flat object with a string member.
Bytes FlatStream(const std::string& name) {
  // Ids 1, 2 and 3 go to the root object, the library and the string. The header's root must match
  // the class's object id, and the class's last argument the library's id.
  NrbfWriter w;
  w.WriteHeader(1, -1);
  w.WriteLibrary(2, "Lib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  w.WriteClassWithMembersAndTypes(1, "Thing", kMembers, 2);
  w.WriteObjectString(3, name);
  w.WritePrimitive(std::int32_t{-7});
  w.WritePrimitive(std::int64_t{1} << 40);
  w.WritePrimitive(0.5f);
  w.WritePrimitive(true);
  w.WriteMessageEnd();
  return w.TakeBytes();
}

TEST(NrbfReader, ReadsBackWhatTheWriterWrote) {
  auto doc = ReadNrbf(FlatStream("Ann"));
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->rootId, 1);
  EXPECT_EQ(doc->libraries.at(2), "Lib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  const auto* root = std::get_if<NrbfClassObject>(doc->Root());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "Thing");
  EXPECT_EQ(root->libraryId, 2);
  EXPECT_EQ(root->members, std::vector<NrbfMemberInfo>(std::begin(kMembers), std::end(kMembers)));
  ASSERT_EQ(root->values.size(), 5u);
  ASSERT_NE(doc->FindString(root->values[0]), nullptr);
  EXPECT_EQ(*doc->FindString(root->values[0]), "Ann");
  EXPECT_EQ(root->values[1], NrbfValue(NrbfPrimitive(std::int32_t{-7})));
  EXPECT_EQ(root->values[2], NrbfValue(NrbfPrimitive(std::int64_t{1} << 40)));
  EXPECT_EQ(root->values[3], NrbfValue(NrbfPrimitive(0.5f)));
  EXPECT_EQ(root->values[4], NrbfValue(NrbfPrimitive(true)));
}

TEST(NrbfReader, AcceptsNullsReferencesAndSharedMetadata) {
  // A root with a null string, a string referenced by id and written after the root, and two
  // nested objects of one class, the second reusing the first one's metadata (ClassWithId).
  const NrbfMemberInfo outer[] = {
      {"a", NrbfMemberType::String()},
      {"b", NrbfMemberType::String()},
      {"c", NrbfMemberType::Object()},
      {"d", NrbfMemberType::Object()},
  };
  const NrbfMemberInfo inner[] = {{"v", NrbfMemberType::Primitive(NrbfPrimitiveType::Int16)}};
  NrbfWriter w;
  w.WriteHeader(1, -1);
  w.WriteLibrary(5, "Other");
  w.WriteClassWithMembersAndTypes(1, "Outer", outer, 5);
  w.WriteNull();
  w.WriteReference(9);
  w.WriteClassWithMembersAndTypes(2, "Inner", inner, 5);
  w.WritePrimitive(std::int16_t{3});
  // The buffer is taken while member d still lacks its value. The hand-made record fills it, since
  // NrbfWriter has no method for ClassWithId: two 4-byte ids, then two bytes because v is an
  // Int16. A second writer adds the rest.
  Bytes bytes = w.TakeBytes();
  // ClassWithId 4 reusing the metadata of object 2, value 4.
  bytes.insert(bytes.end(), {0x01, 0x04, 0, 0, 0, 0x02, 0, 0, 0, 0x04, 0x00});
  NrbfWriter tail;
  tail.WriteObjectString(9, "later");
  tail.WriteMessageEnd();
  bytes.insert(bytes.end(), tail.Bytes().begin(), tail.Bytes().end());

  auto doc = ReadNrbf(bytes);
  ASSERT_TRUE(doc.has_value());
  const auto& root = std::get<NrbfClassObject>(*doc->Root());
  EXPECT_EQ(root.values[0], NrbfValue(NrbfNull{}));
  ASSERT_NE(doc->FindString(root.values[1]), nullptr);
  EXPECT_EQ(*doc->FindString(root.values[1]), "later");
  const auto& second = std::get<NrbfClassObject>(*doc->Find(4));
  // Object 4 brought no name or member types of its own, so this name and the two-byte value below
  // can come only from object 2's metadata.
  EXPECT_EQ(second.name, "Inner");
  EXPECT_EQ(second.values[0], NrbfValue(NrbfPrimitive(std::int16_t{4})));
}

TEST(NrbfReader, RejectsEveryTruncation) {
  const Bytes full = FlatStream("name");
  // The full length is left out, being the one that must succeed. The longest prefix lacks just
  // the message end byte, so stopping neatly between two records isn't enough.
  for (std::size_t length = 0; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(ReadNrbf(std::span(full.data(), length)).has_value());
  }
}

TEST(NrbfReader, RejectsMalformedStreams) {
  const Bytes good = FlatStream("n");
  // Offsets into `good`: header 0..16, library record 17.., class record after it.
  const std::size_t libraryAt = 17;
  const std::size_t classAt = libraryAt + 1 + 4 + 1 + 59;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  Bytes trailing = good;
  trailing.push_back(0);
  Bytes
      dangling =
          {
              0x00, 1,    0, 0, 0,   0xFF, 0xFF, 0xFF, 0xFF, 1, 0,    0, 0, 0, 0,   0,
              0,    0x0C, 2, 0, 0,   0,    1,    'L',  0x05, 1, 0,    0, 0, 1, 'C', 1,
              0,    0,    0, 1, 'm', 0x01, 2,    0,    0,    0, 0x09, 8, 0, 0, 0,  // reference to an object that never comes
              0x0B};
  Bytes duplicate = {0x00, 1,    0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0,   0,
                     0,    0x06, 1, 0, 0, 0,    1,    'a',  0x06, 1, 0, 0, 0, 1, 'b',  // same object id twice
                     0x0B};
  // The first five groups are zero with the more bit set, and the sixth ends the number. The
  // length would come out as 0, so the size of the prefix alone has to cause the refusal.
  Bytes longPrefix = {0x00, 1, 0,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1,    0,    0,    0,    0,   0,
                      0,    0, 0x06, 1, 0, 0,    0,    0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x0B};
  Bytes hugeLength = {0x00, 1, 0, 0,    0, 0xFF, 0xFF, 0xFF, 0xFF, 1,    0,    0,    0,    0,
                      0,    0, 0, 0x06, 1, 0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x0B};
  Bytes noRoot = {0x00, 2, 0, 0, 0,    0xFF, 0xFF, 0xFF, 0xFF, 1, 0,   0,   0,
                  0,    0, 0, 0, 0x06, 1,    0,    0,    0,    1, 'a', 0x0B};
  // Objects nested deeper than any real save: each class holds one Object member holding the next.
  Bytes deep = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x0C, 2, 0, 0, 0, 1, 'L'};
  // Each record declares one Object member and gives no value, so the next record is read as that
  // value, one level deeper. Ids up to 200 fit the single low byte and stay distinct.
  for (int i = 1; i <= 200; ++i) {
    Bytes record = {0x05, static_cast<std::uint8_t>(i), 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 0x02, 2, 0, 0,
                    0};
    deep.insert(deep.end(), record.begin(), record.end());
  }
  // Offsets 9 and 13 are the low bytes of the two version numbers, after one type byte and two
  // 4-byte ids. The unknown library case counts back from the end: 1 byte of message end, 17 of
  // values (4 + 8 + 4 + 1), 7 for the string record holding "n" and 4 for the library id, landing
  // on its low byte.
  const Case cases[] = {
      {"empty", {}},
      {"garbage", {0xDE, 0xAD, 0xBE, 0xEF}},
      {"not a header first", with(0, 0x0B)},
      {"major version 2", with(9, 2)},
      {"minor version 1", with(13, 1)},
      {"unknown record type", with(libraryAt, 0x63)},
      {"array record", with(libraryAt, 0x0F)},
      {"class names an unknown library", with(good.size() - 1 /*end*/ - 17 /*values*/ - 7 /*string*/ - 4, 9)},
      {"member count beyond the data", with(classAt + 1 + 4 + 6, 0x7F)},
      {"unknown binary type", with(classAt + 1 + 4 + 6 + 4 + 5 + 6 + 4 + 6 + 3, 0x09)},
      {"bytes after the message end", trailing},
      {"dangling reference", dangling},
      {"duplicate object id", duplicate},
      {"six-byte length prefix", longPrefix},
      {"length beyond int32", hugeLength},
      {"root id names no object", noRoot},
      {"nesting too deep", deep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReadNrbf(c.bytes).has_value());
  }
  EXPECT_TRUE(ReadNrbf(good).has_value());
}

}  // namespace
}  // namespace engine
