/*
 * Checks NrbfWriter's output byte for byte against values written out by hand, without going
 * through the reader, so an error shared by both can't hide. One test covers record layouts, the
 * others string length prefixes and primitive byte order.
 */
#include "engine/serialization/nrbf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(NrbfWriter, LaysOutEachRecordAsPublished) {
  NrbfWriter w;
  w.WriteHeader(1, -1);
  w.WriteLibrary(2, "L");
  const NrbfMemberInfo members[] = {
      {"s", NrbfMemberType::String()},
      {"i", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)},
  };
  w.WriteClassWithMembersAndTypes(1, "C", members, 2);
  w.WriteObjectString(3, "ab");
  w.WritePrimitive(std::int32_t{-2});
  // The class's two members already have their values, the string and the -2, so what comes next
  // belongs to neither. The writer keeps no count, which lets all these layouts share one buffer.
  w.WriteNull();
  w.WriteReference(7);
  w.WritePrimitiveTyped(true);
  w.WriteMessageEnd();
  const Bytes expected = {
      0x00, 0x01, 0,    0,    0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0,
      0,    0,    0x00, 0,    0, 0,                                // header 1.0, root 1, header -1
      0x0C, 0x02, 0,    0,    0, 0x01, 'L',                        // library 2 "L"
      0x05, 0x01, 0,    0,    0, 0x01, 'C',  0x02, 0,    0,    0,  // class 1 "C", 2 members
      0x01, 's',  0x01, 'i',                                       // member names
      0x01, 0x00,                                                  // String, Primitive
      0x08,                                                        // Int32
      0x02, 0,    0,    0,                                         // library 2
      0x06, 0x03, 0,    0,    0, 0x02, 'a',  'b',                  // string 3 "ab"
      0xFE, 0xFF, 0xFF, 0xFF,                                      // -2
      0x0A,                                                        // null
      0x09, 0x07, 0,    0,    0,                                   // reference to 7
      0x08, 0x01, 0x01,                                            // typed Boolean true
      0x0B,                                                        // message end
  };
  EXPECT_EQ(w.Bytes(), expected);
}

TEST(NrbfWriter, PrefixesLongStringsWithSevenBitGroups) {
  struct Case {
    std::size_t length;
    Bytes prefix;
  };
  // Most lengths sit where the prefix grows: 127 is the most one group holds, 128 needs two, and
  // 16384 (2 to the 14th) needs three, its two low groups being zero with the more bit set.
  const Case cases[] = {
      {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    NrbfWriter w;
    w.WriteObjectString(1, std::string(c.length, 'x'));
    Bytes bytes = w.Bytes();
    // The 5 is the record type byte plus the four-byte object id in front of the prefix.
    ASSERT_EQ(bytes.size(), 5 + c.prefix.size() + c.length);
    EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.begin() + 5 + static_cast<long>(c.prefix.size())), c.prefix);
  }
}

TEST(NrbfWriter, WritesPrimitivesLittleEndian) {
  NrbfWriter w;
  // Eight different bytes make a wrong order visible. 1.0f has the bits 0x3F800000, hence 00 00 80
  // 3F below.
  w.WritePrimitive(std::int64_t{0x0102030405060708});
  w.WritePrimitive(1.0f);
  w.WritePrimitive(false);
  const Bytes expected = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00};
  EXPECT_EQ(w.Bytes(), expected);
}

}  // namespace
}  // namespace engine
