/*
 * Drives the Json entry points and the parser with literal documents and compares trees, written
 * text, logged errors and exception messages exactly. Most parser tests turn text into a
 * PropertyTree and inspect its two separate lists, scalar properties and child trees, which is why
 * written text shows an object's scalars ahead of its nested values. The record tests go the other
 * way round, from C++ structs declared with the QUORVEX_JSON macros to text and back, with type
 * tags resolved through the TypeRegistry. That registry and the exception policy are static state
 * shared between tests, so a test that changes either one restores it before it ends.
 */
#include "framework/json/json.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/logger/logger_output.h"
#include "framework/logger/logger_output_config.h"
#include "framework/testing/log_capture.h"

namespace Quorvex::Serialization {
namespace {

using Logging::Severity;
using Quorvex::Testing::LogCapture;

// Characters outside the escaped set have to pass through byte for byte. U+0605 and U+2030 sit
// just past the escaped U+0600 and U+202F, so the last long row pins where those ranges stop, and
// a slash stays a plain slash.
TEST(JsonEscape, EscapesControlQuoteAndInvisibleCharacters) {
  // The row with control characters builds its string with an explicit length of 3, because a
  // plain literal would end at the leading zero byte and test an empty string instead.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\tb\"c/d\u2028e\u00e9", "a\\tb\\\"c/d\\u2028e\u00e9"},
      {"\b\f\n\r\\", "\\b\\f\\n\\r\\\\"},
      {std::string("\x00\x0b\x1f", 3), "\\u0000\\u000b\\u001f"},
      {"\x7f\u0085\u00ad\u0600\u070f\u17b4\u200c\u202f\u2060\ufeff\ufff0",
       "\\u007f\\u0085\\u00ad\\u0600\\u070f\\u17b4\\u200c\\u202f\\u2060\\ufeff\\ufff0"},
      {"\u00a0\u0605\u2030\U0001F600", "\u00a0\u0605\u2030\U0001F600"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Json::Escape(c.in), c.out);
  }
  // Enquote adds just the outer quotes and leaves the inner one without a backslash, so text that
  // may hold quotes has to go through Escape first to become a valid JSON string.
  EXPECT_EQ(Json::Enquote("a\"b"), "\"a\"b\"");
}

// One expected scalar: its key, its text after escapes are decoded, and the kind the parser gave
// it.
struct Parsed {
  std::string key;
  std::string value;
  JsonObjectType type;
};

TEST(JsonParser, ReadsScalarsWithTheirKinds) {
  LogCapture capture;
  auto tree = Json::GetPropertyTreeFromJson(
      R"({"s":"x\u0041\n","n":-0.5,"e":1e5,"z":0,"t":true,"f":false,"u":null,"w":word})");
  // Rows stand in document order because they are compared by index. Numbers keep their source
  // text: 1e5 stays "1e5" and is not turned into 100000.
  Parsed expected[] = {{"s", "xA\n", JsonObjectType::String},  {"n", "-0.5", JsonObjectType::Number},
                       {"e", "1e5", JsonObjectType::Number},   {"z", "0", JsonObjectType::Number},
                       {"t", "true", JsonObjectType::Boolean}, {"f", "false", JsonObjectType::Boolean},
                       {"u", "null", JsonObjectType::Null},    {"w", "word", JsonObjectType::String}};
  // This has to be an ASSERT: with fewer properties than rows the loop below would index past the
  // end of the list.
  ASSERT_EQ(tree->Properties().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(tree->Properties()[i].first, expected[i].key);
    EXPECT_EQ(tree->Properties()[i].second->Value(), expected[i].value);
    EXPECT_EQ(tree->Properties()[i].second->ObjectType(), expected[i].type);
  }
  // The bare word is the one value that logs. It is still accepted and kept as a String, so a
  // caller sees the problem in the log and not as an exception.
  EXPECT_EQ(capture.Count(Severity::Error), 1);
  EXPECT_TRUE(
      capture.Contains("The value word is not a proper unescaped value in JSON. This will throw exceptions "
                       "in future updates"));
}

TEST(JsonParser, NumbersFollowTheJsonGrammar) {
  for (const char* yes : {"0", "-0", "1e5", "-0.5", "12.25E-3", "1E+2"})
    EXPECT_TRUE(JsonParser::IsJsonNumber(yes)) << yes;
  // Each text breaks the grammar in one place, such as a leading zero, a missing digit on either
  // side of the point, an exponent without digits, or a leading plus.
  for (const char* no : {"01", ".5", "1.", "1e+", "-", "+1", "1e", "0x10", ""})
    EXPECT_FALSE(JsonParser::IsJsonNumber(no)) << no;
}

// Ties the parser's own classification of bare values to IsJsonNumber, so the two cannot drift
// apart without a failure here.
TEST(JsonParser, UnquotedValuesAreNumbersExactlyWhenTheyMatchTheGrammar) {
  // The last two tokens are too large for a double or a 64-bit integer. They still count as
  // numbers, since only the spelling decides the kind.
  const char* tokens[] = {"0",    "-0",       "7",    "-12",       "1e5",
                          "1E+2", "12.25E-3", "-0.5", "01",        "-01",
                          "-",    "1.",       ".5",   "1e",        "1e+",
                          "1e5x", "1.5.5",    "0x10", "2e-",       "00",
                          "1-2",  "+1",       "1.e5", "9.99e+999", "123456789012345678901234567890"};
  for (const char* token : tokens) {
    const bool number = JsonParser::IsJsonNumber(token);
    // The same token is ended by a closing square bracket, a comma, a blank and a closing brace in
    // turn, because each of these is a place where the parser must stop and classify it.
    for (const std::string& text :
         {"[" + std::string(token) + "]", "[" + std::string(token) + ",1]",
          "{\"k\":" + std::string(token) + " }", "{\"k\":" + std::string(token) + "}"}) {
      SCOPED_TRACE(text);
      // A fresh capture for each text keeps the error count at the end of the loop body to this
      // one parse.
      LogCapture capture;
      auto tree = Json::GetPropertyTreeFromJson(text);
      ASSERT_FALSE(tree->Properties().empty());
      const auto& value = *tree->Properties()[0].second;
      EXPECT_EQ(value.Value(), token);
      EXPECT_EQ(value.ObjectType(), number ? JsonObjectType::Number : JsonObjectType::String);
      EXPECT_EQ(capture.Count(Severity::Error), number ? 0 : 1);
    }
  }
}

TEST(JsonParser, ArraysKeyElementsByPosition) {
  auto empty = Json::GetPropertyTreeFromJson(" [ ] ");
  // An empty array and an empty object both have no entries, so this flag is what tells them apart
  // when the tree is written again.
  EXPECT_TRUE(empty->HasSequentialLayout());
  EXPECT_TRUE(empty->Empty());

  auto tree = Json::GetPropertyTreeFromJson(R"([5,"x",{}])");
  EXPECT_TRUE(tree->HasSequentialLayout());
  // Scalars and trees live in separate lists but share one element counter: 5 and "x" take keys 0
  // and 1 as properties, and the object takes key 2 as a tree.
  ASSERT_EQ(tree->Properties().size(), 2u);
  EXPECT_EQ(tree->Properties()[0].first, "0");
  EXPECT_EQ(tree->Properties()[0].second->ObjectType(), JsonObjectType::Number);
  EXPECT_EQ(tree->Properties()[1].first, "1");
  EXPECT_EQ(tree->Properties()[1].second->ObjectType(), JsonObjectType::String);
  ASSERT_EQ(tree->Trees().size(), 1u);
  EXPECT_EQ(tree->Trees()[0].first, "2");
  EXPECT_FALSE(tree->Trees()[0].second->HasSequentialLayout());
}

TEST(JsonParser, LongArraysKeyEveryElementByItsPosition) {
  // Past 64 KB a document that is one array has its list sized from its commas, here counted
  // with commas inside strings and nested levels that are no elements of its own.
  std::string text = "[";
  // The expected output is gathered in two parts, because the writer puts all properties before
  // all trees and so does not reproduce the input order of a mixed array.
  std::string scalars, trees;
  const int count = 12000;
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    // Elements repeat in threes: for i = 0, 1, 2 they are 0, "a,b1" and {"k":[2,1]}. The last two
    // contain commas that must not be counted as separators of the outer array.
    std::string element = i % 3 == 0   ? std::to_string(i)
                          : i % 3 == 1 ? "\"a,b" + std::to_string(i) + "\""
                                       : "{\"k\":[" + std::to_string(i) + ",1]}";
    text += element;
    (i % 3 == 2 ? trees : scalars) += (i % 3 == 2 ? trees : scalars).empty() ? element : "," + element;
  }
  text += "]";
  // Guards the premise of the test: should the generated text shrink below this size, the
  // long-array path would no longer be exercised.
  ASSERT_GT(text.size(), 64u * 1024);
  auto tree = Json::GetPropertyTreeFromJson(text);
  ASSERT_EQ(tree->Properties().size() + tree->Trees().size(), static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < tree->Properties().size(); ++k) {
    // Two of every three elements are scalars, so the k-th property maps back to its array
    // position: k = 5 gives 5 / 2 * 3 + 5 % 2 = 7, and k = 4 gives 6.
    const std::size_t i = k / 2 * 3 + k % 2;
    ASSERT_EQ(tree->Properties()[k].first, std::to_string(i));
  }
  for (std::size_t k = 0; k < tree->Trees().size(); ++k)
    ASSERT_EQ(tree->Trees()[k].first, std::to_string(k * 3 + 2));
  // These keys lie where the number of digits changes, plus the last element. 11999 leaves
  // remainder 2 when divided by 3, so it is a tree, and the lookup has to cover both lists.
  for (const char* key : {"9", "10", "99", "100", "999", "1000", "9999", "10000", "11999"})
    EXPECT_TRUE(tree->ContainsKey(key)) << key;
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree), "[" + scalars + "," + trees + "]");
}

TEST(JsonParser, TopLevelRules) {
  EXPECT_TRUE(Json::GetPropertyTreeFromJson("")->Empty());
  EXPECT_TRUE(Json::GetPropertyTreeFromJson("  \n")->Empty());
  // Text after the first closing bracket is ignored.
  auto tree = Json::GetPropertyTreeFromJson(R"(  {"a":1} trailing garbage)");
  EXPECT_EQ(tree->GetProperty("a")->Value(), "1");
}

TEST(JsonParser, RejectsBrokenTextWithItsMessage) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"x{}",
       "JSON error at '0' 'x{}': Read a 'x' character, but because currently not parsing neither key, nor "
       "value, this is not allowed."},
      {R"({:1})", "JSON error at '1' '{:1}': Read a ':' character, but there is no key before it."},
      {R"({"a":12"b"})",
       "JSON error at '7' '{\"a\":12\"b\"}': Read a '\"' character, but currently parsing "
       "unenquoted value, this is not allowed!"},
      {R"({"a":"\q"})", "The incoming character 'q' (113) is not a valid escaped character!"},
      {R"({"a":"\u00zz"})", "The incoming unicode sequence '0x00zz' can not be parsed to an integer!"},
      {R"({"a":"\u00"})", "The incoming unicode sequence '0x00\"}' can not be parsed to an integer!"},
      {R"({"a":})", "JSON error at '5' '{\"a\":}': Read a '}' character, but the key 'a' has no value."},
      {R"([1,,2])",
       "JSON error at '3' '[1,,2]': Read a ',' character, but the array element 1 has no value."},
      {R"({"a":1)", "JSON error at '6' '{\"a\":1': The text ended before the closing '}'."},
      {R"(["abc)", "JSON error at '5' '[\"abc': The text ended inside a string."},
      {R"([1 2])",
       "JSON error at '3' '[1 2]': Read a '2' character, but because currently not parsing neither key, "
       "nor value, this is not allowed."},
      {R"({"a":1])",
       "JSON error at '6' '{\"a\":1]': Read a ']' character, but because currently not parsing "
       "neither key, nor value, this is not allowed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Json::GetPropertyTreeFromJson(c.text);
      // Reached only when nothing was thrown. It records the failure without leaving the test, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const InvalidJsonFormatException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(JsonParser, ErrorContextIsTenCharactersBackAndThirtyLong) {
  // The stray colon is at byte 23. The context therefore starts at 13 and ends before 43 in a text
  // of 47 bytes, so it is cut on both sides and neither limit can be hidden by the end of the
  // text.
  std::string text = R"({"abcdefghijklmnop":1, :"qrstuvwxyz0123456789"})";
  try {
    Json::GetPropertyTreeFromJson(text);
    FAIL();
  } catch (const InvalidJsonFormatException& e) {
    EXPECT_EQ(std::string(e.what()), "JSON error at '23' '" + text.substr(13, 30) +
                                         "': Read a ':' character, but there is no key before it.");
  }
}

TEST(JsonParser, DeepNestingIsRejectedNotACrash) {
  // Exactly kMaxDepth levels must still parse, which fixes the limit as inclusive.
  std::string ok(JsonParser::kMaxDepth, '[');
  ok += std::string(JsonParser::kMaxDepth, ']');
  EXPECT_NO_THROW(Json::GetPropertyTreeFromJson(ok));

  // No bracket is closed here, yet the depth message is expected and not the one for text that
  // ended early, so the limit has to be checked on the way down.
  std::string deep(100000, '[');
  try {
    Json::GetPropertyTreeFromJson(deep);
    FAIL();
  } catch (const InvalidJsonFormatException& e) {
    EXPECT_NE(std::string(e.what()).find("nested deeper than 512 levels"), std::string::npos) << e.what();
  }
}

TEST(JsonParser, AcceptsTrailingCommasAndSurrogatePairs) {
  // One comma before the closing bracket is accepted and adds no element, unlike two commas in a
  // row, which are refused. The two escapes combine into one character: 0x10000 + 0x3D * 0x400 +
  // 0x200 = 0x1F600.
  auto tree = Json::GetPropertyTreeFromJson(R"({"a":[1,],"b":"\ud83d\ude00",})");
  EXPECT_EQ(tree->GetProperty("b")->Value(), "\U0001F600");
  EXPECT_EQ(tree->GetPropertyTree("a")->Properties().size(), 1u);
}

TEST(JsonParser, ALoneSurrogateEscapeReadsAsTheReplacementCharacter) {
  // In "unpaired" the escape after the lone high surrogate is a character of its own and must not
  // be swallowed with it: the result is the replacement character followed by A.
  auto tree = Json::GetPropertyTreeFromJson(
      R"({"high":"\ud800x","low":"\udc00","unpaired":"\ud800\u0041","pair":"\ud83d\ude00"})");
  EXPECT_EQ(tree->GetProperty("high")->Value(), "\uFFFDx");
  EXPECT_EQ(tree->GetProperty("low")->Value(), "\uFFFD");
  EXPECT_EQ(tree->GetProperty("unpaired")->Value(), "\uFFFDA");
  EXPECT_EQ(tree->GetProperty("pair")->Value(), "\U0001F600");
}

TEST(JsonParser, AKeyGivenTwiceIsRefusedAsTheTreeRefusesIt) {
  // Small objects check their keys by scanning, objects past 16 keys through a set.
  std::string many = "{";
  // Builds k0 to k19, enough to pass the 16-key limit, and leaves a trailing comma so that each
  // case can append its own member and closing brace.
  for (int k = 0; k < 20; ++k) many += "\"k" + std::to_string(k) + "\":" + std::to_string(k) + ",";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"a":1,"a":2})", "A property with the same key 'a' already exists in the property tree."},
      {R"({"a":{},"a":"x"})", "A property with the same key 'a' already exists in the property tree."},
      {R"({"a":1,"b":[],"a":[2]})",
       "A property tree with the same key 'a' already exists in the property tree."},
      {R"({"a\u0062":1,"ab":2})", "A property with the same key 'ab' already exists in the property tree."},
      {many + R"("k3":{}})", "A property tree with the same key 'k3' already exists in the property tree."},
      {many + R"("k19":"x"})", "A property with the same key 'k19' already exists in the property tree."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Json::GetPropertyTreeFromJson(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentException& e) {
      // A duplicate raises ArgumentException and not the parser's format exception, so a caller
      // that catches only InvalidJsonFormatException would miss it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Array elements and keys of different objects never clash.
  auto tree = Json::GetPropertyTreeFromJson(many + R"("x":[{"a":1},{"a":2}],"y":{"a":3}})");
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree->GetPropertyTree("x")), R"([{"a":1},{"a":2}])");
}

TEST(JsonParser, WhenRefusalsOnlyLogTheFirstOfTwoKeysStays) {
  PropertyTree diagnostics;
  diagnostics.AddProperty("throwExceptions", "false");
  // Switches the policy from throwing to reporting, so the parse carries on after a refused key.
  Exceptions::Initialize(&diagnostics);
  std::vector<std::string> reported;
  auto subscription =
      Exceptions::SubscribeWouldThrow([&](const std::exception& e) { reported.push_back(e.what()); });
  // Covers both directions: the tree for the second "a" is dropped in favour of the property, and
  // the property for the second "b" in favour of the array. The "c" behind them shows that parsing
  // went on.
  auto tree = Json::GetPropertyTreeFromJson(R"({"a":1,"a":{"x":2},"b":[1,2],"b":3,"c":4})");
  // The handler holds a reference to the local list, so it has to be unsubscribed before that list
  // goes out of scope.
  Exceptions::UnsubscribeWouldThrow(subscription);
  // Other tests expect exceptions, so the policy must not stay switched to reporting.
  Exceptions::Deinitialize();
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree), R"({"a":1,"c":4,"b":[1,2]})");
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_NE(reported[0].find("A property tree with the same key 'a' already exists"), std::string::npos);
  EXPECT_NE(reported[1].find("A property with the same key 'b' already exists"), std::string::npos);
}

// A log output that reads a JSON document of its own for every line it writes.
struct ReadingOutput : Logging::ILoggerOutput {
  // Runs in the middle of the outer parse, on the parser's own call path, so the parser is entered
  // again before the first document is complete.
  void Log(std::string_view, unsigned, Logging::Severity, Logging::LogContext) override {
    auto tree =
        Json::GetPropertyTreeFromJson(R"({"inner":"a text read while the outer parse logs","n":[1,2]})");
    // Keeps a string of its own, because the tree the text comes from is destroyed when this call
    // returns.
    inner.emplace_back(tree->GetProperty("inner")->Value());
  }
  std::vector<std::string> inner;
};

TEST(JsonParser, AnOutputThatReadsJsonWhileTheParserLogsLeavesBothDocumentsWhole) {
  // Static storage lets the factory lambda return the object without a capture, while the test
  // keeps access to it for the checks.
  static std::shared_ptr<ReadingOutput> output;
  output = std::make_shared<ReadingOutput>();
  auto config = std::make_shared<Logging::SimpleOutputConfig>(
      Logging::OutputProviderType{"Quorvex.Testing.ReadingOutput",
                                  []() -> std::shared_ptr<Logging::ILoggerOutput> { return output; }},
      7);
  Log::AddConfig(config);
  // Three bare words, namely word, x and y, cause one log line each, which gives the three inner
  // documents expected below. The quoted element between them checks that text read before and
  // after a nested parse stays intact.
  auto tree = Json::GetPropertyTreeFromJson(R"({"a":word,"b":[x,"quoted",y],"c":"z"})");
  Log::RemoveConfig(config);
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree), R"({"a":"word","c":"z","b":["x","quoted","y"]})");
  EXPECT_EQ(output->inner.size(), 3u);
  for (const auto& text : output->inner) EXPECT_EQ(text, "a text read while the outer parse logs");
  // The static pointer outlives the test, so the output is released here by hand.
  output.reset();
}

TEST(JsonParser, AValueKeptAfterItsDocumentIsGoneStaysUsable) {
  // Declared outside the block so that these two pointers are all that remains once the tree is
  // destroyed at its end.
  std::shared_ptr<PropertyValue> kept, listed;
  {
    auto tree = Json::GetPropertyTreeFromJson(
        R"({"a":{"b":"a value long enough to need its own memory"},"n":[1,"two",{"c":3}]})");
    // The slash walks through child trees. An array element is reached in the same way by its
    // position, as in "n/1" for "two".
    kept = tree->GetPropertyShared("a/b");
    listed = tree->GetPropertyShared("n/1");
  }
  EXPECT_EQ(kept->Value(), "a value long enough to need its own memory");
  EXPECT_EQ(listed->Value(), "two");
  EXPECT_EQ(listed->ObjectType(), JsonObjectType::String);
  std::vector<std::string> seen;
  // A value without its tree must still notify subscribers: one SetValue gives exactly one event
  // with the new text.
  kept->ValueChanged().Subscribe([&](const std::string& text) { seen.push_back(text); });
  kept->SetValue("changed");
  EXPECT_EQ(seen, std::vector<std::string>{"changed"});
  // A kept value can go into another tree.
  PropertyTree other;
  other.AddProperty("k", kept);
  EXPECT_EQ(Json::GetJsonFromPropertyTree(other), R"({"k":"changed"})");
}

TEST(JsonParser, AParsedDocumentCanBeEditedLikeAnyTree) {
  auto tree = Json::GetPropertyTreeFromJson(R"({"a":{"x":1,"y":[1,2]},"b":[{"z":"q"}]})");
  PropertyTree* a = tree->GetPropertyTree("a");
  // A raw pointer into the tree, kept on purpose while 40 properties are added, to show that
  // growing the list does not move the values. It must not be used after "x" is removed further
  // down.
  const PropertyValue* x = a->GetProperty("x");
  for (int k = 0; k < 40; ++k) a->AddProperty("p" + std::to_string(k), std::to_string(k));
  EXPECT_EQ(x->Value(), "1") << "a value stays where it is while its tree's lists grow";
  a->AddPropertyTree("t")->AddProperty("u", "v");
  a->AddPropertyTree("parsed", Json::GetPropertyTreeFromJson(R"({"w":true})"));
  EXPECT_TRUE(a->RemoveProperty("x"));
  EXPECT_TRUE(a->RemovePropertyTree("y"));
  EXPECT_EQ(a->GetProperty("p39")->Value(), "39");
  // Objects are merged and keep what the update does not name, so p1 to p39 and "parsed" survive
  // while p0 and t/u change. The array "b" ends up as the new [1] with nothing left of its old
  // object.
  tree->Update(*Json::GetPropertyTreeFromJson(R"({"b":[1],"a":{"p0":"zero","t":{"u":"w"}}})"));
  auto copy = tree->Clone();
  // The original goes before the copy is written, so a copy that still leaned on the original's
  // memory would show up here.
  tree.reset();
  std::string expected = R"({"a":{"p0":"zero")";
  // Starts at 1 because p0 was updated to "zero". The values are quoted because AddProperty with
  // plain text makes a String, even for digits.
  for (int k = 1; k < 40; ++k) expected += ",\"p" + std::to_string(k) + "\":\"" + std::to_string(k) + "\"";
  expected += R"(,"t":{"u":"w"},"parsed":{"w":true}},"b":[1]})";
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*copy), expected);
}

// ctest-label: tsan
TEST(JsonParserThreads, ValuesReleasedOnAnotherThreadWhileTheirDocumentGoes) {
  std::string text = "[";
  for (int k = 0; k < 300; ++k)
    text += (k ? ",\"" : "\"") + std::to_string(k) + " is a longer element text\"";
  text += "]";
  for (int round = 0; round < 40; ++round) {
    auto tree = Json::GetPropertyTreeFromJson(text);
    std::vector<std::shared_ptr<PropertyValue>> kept;
    // Even rounds keep the values with even keys and odd rounds the others, so each round has 150
    // values that outlive the tree and 150 that go with it.
    for (const auto& entry : tree->Properties())
      if (std::stoi(std::string(entry.first)) % 2 == round % 2)
        kept.push_back(tree->GetPropertyShared(entry.first));
    // The pointers are moved, not copied, so the worker holds the last references outside the
    // tree. The lambda is mutable because clear() changes its captured list, which makes the
    // release happen on the worker.
    std::thread worker([kept = std::move(kept)]() mutable {
      for (const auto& value : kept) EXPECT_NE(value->Value().find(" is a longer"), std::string::npos);
      kept.clear();
    });
    // Destroys the document while the worker may still be reading or releasing values. Joining
    // first would remove the overlap this test is about.
    tree.reset();
    worker.join();
  }
}

TEST(JsonWriter, NumbersAreWrittenAsTheInvariantCultureWritesThem) {
  // Neighbouring rows fix where the notation switches: 1e16 is written out in full but 1e17 with
  // an exponent, and 0.0001 in full but 0.00001 as 1E-05. Exponents carry a sign and at least two
  // digits.
  struct DoubleCase {
    double value;
    const char* text;
  } doubles[] = {
      {1e21, "1E+21"},
      {1e-7, "1E-07"},
      {-1.5e-300, "-1.5E-300"},
      {1.2345678901234568e20, "1.2345678901234568E+20"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {1e17, "1E+17"},
      {1e16, "10000000000000000"},
      {100000, "100000"},
      {123.456, "123.456"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {0.1, "0.1"},
      {5, "5"},
      {-0.0, "-0"},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Json::SerializeToString(c.value), c.text);
    double back = 0;
    EXPECT_TRUE(Json::TryParseValueType(c.text, back, JsonObjectType::Number));
    // Compares exactly, since the written digits must give back the same double. Negative zero
    // equals zero here, so its sign is checked only by the text above.
    EXPECT_EQ(back, c.value);
  }
  // Floats need their own digits and switch point: 0.1f widened to double would print as
  // 0.10000000149011612, and 1e9f already takes an exponent where a double would not.
  struct FloatCase {
    float value;
    const char* text;
  } floats[] = {
      {1e9f, "1E+09"},
      {1e8f, "100000000"},
      {0.1f, "0.1"},
      {1.5e-7f, "1.5E-07"},
      {3.4028235e38f, "3.4028235E+38"},
      {16777216.0f, "16777216"},
  };
  for (const auto& c : floats) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Json::SerializeToString(c.value), c.text);
  }
}

TEST(JsonWriter, WritesScalarsBeforeTreesAndKeepsKinds) {
  // The 1 and the "2" have different kinds but similar text, so the writer has to use the stored
  // kind to decide on quotes.
  auto tree = Json::GetPropertyTreeFromJson(R"({ "obj" : {"x":[1, "2", null]}, "num": 3, "s":"q\"" })");
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*tree), R"({"num":3,"s":"q\"","obj":{"x":[1,"2",null]}})");
}

TEST(JsonWriter, PlainStringPropertiesAreQuoted) {
  PropertyTree tree;
  tree.AddProperty("a", "x\ty");
  // The Number kind makes the writer emit the text bare. The same text added as a plain string
  // would come out as "12".
  tree.AddProperty("b", std::make_shared<PropertyValue>("12", JsonObjectType::Number));
  // Without this flag the empty tree would be written as {} and not as [].
  tree.AddPropertyTree("c")->SetHasSequentialLayout(true);
  EXPECT_EQ(Json::GetJsonFromPropertyTree(tree), R"({"a":"x\ty","b":12,"c":[]})");
}

// ---- records ----

enum class Colour { Red = 0, Green = 1, Blue = 7 };
// With false, a Colour is written as its number unless the member is marked AsString. Blue is 7,
// so a writer that used the position in this list would be caught.
QUORVEX_JSON_ENUM(Colour, false, {Colour::Red, "Red"}, {Colour::Green, "Green"}, {Colour::Blue, "Blue"})

struct Shape {
  // The pure Area makes Shape abstract, so a reader cannot create one from its members alone and
  // depends on a type tag that names a concrete type.
  virtual ~Shape() = default;
  virtual double Area() const = 0;
  std::string label = "shape";
  QUORVEX_JSON_RECORD(Shape, Field("label", &Shape::label))
};

struct Square : Shape {
  double side = 1;
  double Area() const override { return side * side; }
  QUORVEX_JSON_DERIVED_RECORD(Square, Shape, Field("side", &Square::side))
};

struct Base {
  int baseValue = 1;
  QUORVEX_JSON_RECORD(Base, Field("baseValue", &Base::baseValue))
};

// Gathers the supported member kinds and marks in one record. The defaults are chosen to differ
// from empty values, so a test can tell an untouched member from one that was read as empty.
struct Sample : Base {
  std::optional<std::string> note;
  std::string name = "default";
  Colour colour = Colour::Green;
  Colour namedColour = Colour::Blue;
  char16_t letter = u'A';
  bool flag = false;
  std::uint64_t big = 0;
  float ratio = 0.1f;
  int secret = 42;
  int hidden = 5;
  // Known as "n" in JSON because of its alias, while log messages about it still say "count".
  int count = 3;
  std::shared_ptr<Shape> shape;
  std::vector<int> numbers;
  std::map<std::string, int> table;
  QUORVEX_JSON_DERIVED_RECORD(Sample, Base, Field("note", &Sample::note), Field("name", &Sample::name),
                              Field("colour", &Sample::colour),
                              Field("namedColour", &Sample::namedColour).AsString(),
                              Field("letter", &Sample::letter), Field("flag", &Sample::flag),
                              Field("big", &Sample::big), Field("ratio", &Sample::ratio),
                              Field("secret", &Sample::secret).DontSerialize(),
                              Field("hidden", &Sample::hidden).NonSerialized(),
                              Field("count", &Sample::count).Alias("n"), Field("shape", &Sample::shape),
                              Field("numbers", &Sample::numbers), Field("table", &Sample::table))
};

// Can be created directly, unlike Shape, so an element without a tag can be read as a plain
// Animal.
struct Animal {
  virtual ~Animal() = default;
  std::string name = "animal";
  QUORVEX_JSON_RECORD(Animal, Field("name", &Animal::name))
};

struct Dog : Animal {
  int barks = 0;
  QUORVEX_JSON_DERIVED_RECORD(Dog, Animal, Field("barks", &Dog::barks))
};

// Holds the same element type with and without EncodeInstanceType, to show that a mark on a list
// applies to its elements.
struct Kennel {
  std::vector<std::shared_ptr<Animal>> tagged;
  std::vector<std::shared_ptr<Animal>> plain;
  std::vector<Colour> colours;
  std::vector<std::shared_ptr<Shape>> shapes;
  // No enumerator has the value 5, so even with AsString there is no name to write and the number
  // is written as the string "5".
  Colour unnamed = static_cast<Colour>(5);
  QUORVEX_JSON_RECORD(Kennel, Field("tagged", &Kennel::tagged).EncodeInstanceType(),
                      Field("plain", &Kennel::plain), Field("colours", &Kennel::colours).AsString(),
                      Field("shapes", &Kennel::shapes), Field("unnamed", &Kennel::unnamed).AsString())
};

// Carries the mark on the type itself, so the tag is written wherever the record appears, even at
// the top level where no member could ask for it.
struct Marked {
  QUORVEX_JSON_ENCODE_INSTANCE_TYPE;
  int value = 1;
  QUORVEX_JSON_RECORD(Marked, Field("value", &Marked::value))
};

class JsonRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the registrations, so that TearDown can cut the registry back to exactly the
    // entries that were there.
    count_ = TypeRegistry::Count();
    // The second argument lists former names that still resolve when reading; writing uses the
    // first name.
    RegisterJsonType<Square, Shape>("Tests.Square", {"Tests.OldSquare"});
    RegisterJsonType<Dog, Animal>("Tests.Dog");
    RegisterJsonType<Marked>("Tests.Marked");
  }
  void TearDown() override { TypeRegistry::Truncate(count_); }
  std::size_t count_ = 0;
};

TEST_F(JsonRecords, WritesDerivedMembersFirstNullsAndTypeTags) {
  Sample s;
  s.shape = std::make_shared<Square>();
  s.numbers = {1, 2};
  s.table = {{"k\"", 9}};
  // Members of the derived record come first and baseValue last. secret and hidden are absent, the
  // empty optional is written as null, the letter as its code 65, and shape carries a tag although
  // its member has no mark.
  EXPECT_EQ(
      Json::SerializeToString(s),
      R"({"note":null,"name":"default","colour":1,"namedColour":"Blue","letter":65,"flag":false,"big":0,)"
      R"("ratio":0.1,"n":3,"shape":{"core_InstanceType":"Tests.Square","side":1,"label":"shape"},)"
      R"("numbers":[1,2],"table":{"k\"":9},"baseValue":1})");
}

TEST_F(JsonRecords, ReadsBackIncludingTheTaggedType) {
  Sample s;
  s.note = "hi";
  s.name = "n";
  s.colour = Colour::Blue;
  s.letter = u'z';
  // The largest 64-bit value fits neither a signed integer nor a double exactly, so a detour
  // through either one would change it.
  s.big = 18446744073709551615ull;
  auto square = std::make_shared<Square>();
  square->side = 2.5;
  s.shape = square;
  s.numbers = {4, 5, 6};
  s.table = {{"a", 1}, {"b", 2}};
  s.baseValue = -7;
  auto back = Json::DeserializeFromString<Sample>(Json::SerializeToString(s));
  EXPECT_EQ(back.note, "hi");
  EXPECT_EQ(back.colour, Colour::Blue);
  EXPECT_EQ(back.letter, u'z');
  EXPECT_EQ(back.big, s.big);
  ASSERT_NE(back.shape, nullptr);
  // The virtual call gives 2.5 * 2.5 = 6.25 only if both the concrete type and its side were
  // restored.
  EXPECT_DOUBLE_EQ(back.shape->Area(), 6.25);
  EXPECT_EQ(back.numbers, s.numbers);
  EXPECT_EQ(back.table, s.table);
  EXPECT_EQ(back.baseValue, -7);
}

TEST_F(JsonRecords, ListElementsCarryTheMarksOfTheirMember) {
  Kennel kennel;
  // One dog goes into both lists, so any difference in the output comes from the marks alone.
  auto rex = std::make_shared<Dog>();
  rex->name = "rex";
  rex->barks = 2;
  kennel.tagged = {rex};
  kennel.plain = {rex};
  kennel.colours = {Colour::Red, Colour::Blue};
  kennel.shapes = {std::make_shared<Square>()};
  const std::string text = Json::SerializeToString(kennel);
  EXPECT_EQ(text,
            R"({"tagged":[{"core_InstanceType":"Tests.Dog","barks":2,"name":"rex"}],)"
            R"("plain":[{"barks":2,"name":"rex"}],"colours":["Red","Blue"],)"
            R"("shapes":[{"core_InstanceType":"Tests.Square","side":1,"label":"shape"}],"unnamed":"5"})");

  auto back = Json::DeserializeFromString<Kennel>(text);
  ASSERT_EQ(back.tagged.size(), 1u);
  auto dog = std::dynamic_pointer_cast<Dog>(back.tagged[0]);
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->barks, 2);
  ASSERT_EQ(back.plain.size(), 1u);
  // Without a tag the element becomes a plain Animal: "barks" is ignored as an unknown name and
  // just the name survives.
  EXPECT_EQ(std::dynamic_pointer_cast<Dog>(back.plain[0]), nullptr);  // declared as the base
  EXPECT_EQ(back.plain[0]->name, "rex");
  EXPECT_EQ(back.colours, kennel.colours);
  ASSERT_EQ(back.shapes.size(), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<Square>(back.shapes[0]), nullptr);
  EXPECT_EQ(back.unnamed, static_cast<Colour>(5));
}

TEST_F(JsonRecords, TopLevelValuesAreTaggedOnlyThroughTheTypeMark) {
  std::shared_ptr<Shape> shape = std::make_shared<Square>();
  // The same pointer is tagged when it is a member of Sample but not here, so this text alone no
  // longer tells a reader that it was a Square.
  EXPECT_EQ(Json::SerializeToString(shape), R"({"side":1,"label":"shape"})");
  EXPECT_EQ(Json::SerializeToString(std::vector<std::shared_ptr<Shape>>{shape}),
            R"([{"side":1,"label":"shape"}])");
  EXPECT_EQ(Json::SerializeToString(Marked{}), R"({"core_InstanceType":"Tests.Marked","value":1})");
}

TEST_F(JsonRecords, FormerTypeNamesStillResolve) {
  auto s =
      Json::DeserializeFromString<Sample>(R"({"shape":{"core_InstanceType":"Tests.OldSquare","side":3}})");
  ASSERT_NE(s.shape, nullptr);
  EXPECT_DOUBLE_EQ(s.shape->Area(), 9);
}

TEST_F(JsonRecords, ReadingKeepsDefaultsIgnoresUnknownsAndAcceptsBothForms) {
  LogCapture capture;
  // Reads a name for namedColour and a number for colour, a character for letter and an alias for
  // count. The unknown key, secret and hidden are skipped without a log entry.
  auto s = Json::DeserializeFromString<Sample>(
      R"({"unknown":1,"namedColour":"Red","colour":7,"letter":"q","n":9,"note":null,"secret":1,"hidden":2})");
  EXPECT_EQ(s.name, "default");
  EXPECT_EQ(s.namedColour, Colour::Red);
  EXPECT_EQ(s.colour, Colour::Blue);
  EXPECT_EQ(s.letter, u'q');
  EXPECT_EQ(s.count, 9);
  EXPECT_FALSE(s.note.has_value());
  EXPECT_EQ(s.secret, 42);
  EXPECT_EQ(s.hidden, 5);
  EXPECT_EQ(capture.Count(Severity::Error), 0);

  // The other accepted forms: a number is taken as a character code, so 7 becomes the bell
  // character, a name works for a member written as a number, and a bool tolerates blanks and
  // capitals.
  auto byCode = Json::DeserializeFromString<Sample>(R"({"letter":7,"colour":"Green","flag":" TRUE "})");
  EXPECT_EQ(byCode.letter, u'\a');
  EXPECT_EQ(byCode.colour, Colour::Green);
  EXPECT_TRUE(byCode.flag);
}

TEST_F(JsonRecords, UnconvertibleTextLogsAndGivesTheEmptyValue) {
  LogCapture capture;
  // A key that is present but cannot be converted replaces the default with the empty value, so
  // count becomes 0 and not 3, and a null name becomes "" and not "default". Only a missing key
  // keeps the default.
  auto s = Json::DeserializeFromString<Sample>(R"({"n":"many","big":-1,"name":null})");
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.big, 0u);
  EXPECT_EQ(s.name, "");
  EXPECT_TRUE(capture.Contains("Can't parse and match type for field: count with value 'many'"));
  EXPECT_TRUE(capture.Contains("Can't parse and match type for field: big with value '-1'"));
}

TEST_F(JsonRecords, ListOfMixedElementsReadsPlainValuesFirst) {
  auto list = Json::DeserializeFromString<std::vector<std::vector<int>>>(R"([[1],[2,3]])");
  EXPECT_EQ(list, (std::vector<std::vector<int>>{{1}, {2, 3}}));
  // The object sits between the two strings in the text but lives in the tree list, which is read
  // after the properties, so it moves to the end. It still yields an element, which keeps the
  // count at three.
  auto strings = Json::DeserializeFromString<std::vector<std::string>>(R"(["a",{"x":1},"b"])");
  // Plain values come first, the object (not a string) gives the empty value last.
  EXPECT_EQ(strings, (std::vector<std::string>{"a", "b", ""}));
}

TEST_F(JsonRecords, NullTreeIsReportedThroughTheExceptionPolicy) {
  EXPECT_THROW(Json::DeserializeFromPropertyTree<Sample>(nullptr), ArgumentNullException);
}

TEST(JsonScalars, ConversionTable) {
  int i = 0;
  EXPECT_TRUE(Json::TryParseValueType(" -12 ", i, JsonObjectType::Number));
  EXPECT_EQ(i, -12);
  // A fraction is refused for an integer and not cut down to 1.
  EXPECT_FALSE(Json::TryParseValueType("1.5", i, JsonObjectType::Number));
  std::int8_t small = 0;
  // 200 is above the int8_t limit of 127 and has to fail; a plain cast would quietly give -56.
  EXPECT_FALSE(Json::TryParseValueType("200", small, JsonObjectType::Number));
  double d = 0;
  // Conversion is more lenient than the number grammar: a leading plus passes here although
  // IsJsonNumber refuses "+1".
  EXPECT_TRUE(Json::TryParseValueType("+1.5e3", d, JsonObjectType::Number));
  EXPECT_DOUBLE_EQ(d, 1500);
  char16_t c = 0;
  // For characters the kind decides the meaning: the number 65 is a code and gives A, while a
  // string stands for the character itself, here one of two UTF-8 bytes.
  EXPECT_TRUE(Json::TryParseValueType("65", c, JsonObjectType::Number));
  EXPECT_EQ(c, u'A');
  EXPECT_TRUE(Json::TryParseValueType("\u00e9", c, JsonObjectType::String));
  EXPECT_EQ(c, u'\u00e9');
  std::chrono::sys_seconds t;
  // A leap day, which checks the calendar conversion in both directions. The text has no zone
  // suffix and is written back the same way.
  EXPECT_TRUE(Json::TryParseValueType("2024-02-29T13:05:09", t, JsonObjectType::String));
  EXPECT_EQ(Json::SerializeToString(t), "\"2024-02-29T13:05:09\"");
  // The text alone would convert to an int, so it is the kind that is refused here, with an
  // exception and not a false result.
  EXPECT_THROW(Json::TryParseValueType("1", i, static_cast<JsonObjectType>(6)), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace Quorvex::Serialization

#include "framework/json/json_http_content.h"

namespace Quorvex::Serialization {
namespace {

// Not registered anywhere: a record written without a type tag needs no name in the registry.
struct Body {
  std::string name = "q";
  int count = 2;
  QUORVEX_JSON_RECORD(Body, Field("name", &Body::name), Field("count", &Body::count))
};

TEST(JsonHttpContent, CompactUtf8JsonBody) {
  auto content = JsonHttpContent::From(Body{});
  // The body has no blanks or line breaks and follows the declaration order of the members.
  EXPECT_EQ(content.body, R"({"name":"q","count":2})");
  EXPECT_EQ(content.ContentTypeHeader(), "application/json; charset=utf-8");
}

}  // namespace
}  // namespace Quorvex::Serialization
