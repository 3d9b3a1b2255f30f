#include "engine/settings/settings_file.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(SettingsFile, RefusesWhatTheWriterNeverProducesInsteadOfHalfReadingIt) {
  const char* refused[] = {
      "",
      "{\"ints\": {\"a\": 1",                 // cut short
      "{\"ints\": {\"a\": 1}} trailing",      // something after the object
      "{\"ints\": {\"a\": \"1\"}}",           // a string among the ints
      "{\"strings\": {\"a\": 1}}",            // a number among the strings
      "{\"ints\": {\"a\": 1.5}}",             // a fraction among the ints
      "{\"ints\": {\"a\": 2147483648}}",      // out of an int's range
      "{\"ints\": {\"a\": +1}}",              // the writer never writes a plus
      "{\"floats\": {\"a\": 1e999}}",         // out of a float's range
      "{\"bools\": {\"a\": 1}}",              // a value in an unknown section
      "{\"strings\": {\"a\": \"\\u0100\"}}",  // an escape the writer never writes
      "{\"strings\": {\"a\": \"unterminated}}",
  };
  for (const char* text : refused) EXPECT_FALSE(SettingsFile::Parse(text)) << text;
}

TEST(SettingsFile, WrittenValuesReadBackExactly) {
  SettingsFile::Values values{{"count", -7},
                              {"largest", std::numeric_limits<float>::max()},
                              {"tenth", 0.1f},
                              {"text", std::string("tab\t \"quoted\" \\ \x01 caf\xc3\xa9\nline")},
                              {"empty", std::string()}};
  auto read = SettingsFile::Parse(SettingsFile::Serialize(values));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, values);
  EXPECT_EQ(SettingsFile::Parse(SettingsFile::Serialize({})), SettingsFile::Values{});
  // Other spacing is fine; a float that cannot be read back is written as 0.
  EXPECT_EQ(SettingsFile::Parse("{\"ints\":{\"a\":1},\"floats\":{},\"strings\":{}}"),
            (SettingsFile::Values{{"a", 1}}));
  auto nan = SettingsFile::Parse(SettingsFile::Serialize({{"f", std::numeric_limits<float>::quiet_NaN()}}));
  ASSERT_TRUE(nan);
  EXPECT_EQ(*nan, (SettingsFile::Values{{"f", 0.0f}}));
}

}  // namespace
}  // namespace engine
