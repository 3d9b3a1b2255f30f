#include "framework/json/json_parser.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/json/invalid_json_format_exception.h"
#include "framework/logger/log.h"

namespace Quorvex::Serialization {

namespace {

// Byte classes for the scanning loops.
enum : unsigned char { kPlain = 0, kSpace = 1, kStop = 2, kHigh = 8 };

struct Classes {
  unsigned char table[256]{};
  constexpr Classes() {
    for (int c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[c] |= kSpace;
    for (int c : {',', '}', ']', '"'}) table[c] |= kStop;
    for (int c = 0x80; c < 256; ++c) table[c] |= kHigh;
  }
};
constexpr Classes kClasses;

// char may be signed: without the cast a byte such as 0xC2 would index the table at -62.
inline unsigned char ClassOf(char c) { return kClasses.table[static_cast<unsigned char>(c)]; }

// Length of a non-ASCII white-space character at `i` (U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000), or 0.
std::size_t UnicodeSpaceAt(std::string_view s, std::size_t i) {
  // Past the end of the text b gives 0, which none of the comparisons accept, so a sequence cut
  // short counts as no white space.
  auto b = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  unsigned c0 = b(0);
  if (c0 == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (c0 == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;
  if (c0 == 0xE2 && b(1) == 0x80 &&
      ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
    return 3;
  if (c0 == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;
  if (c0 == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;
  return 0;
}

// Takes a code point up to U+10FFFF that is not a surrogate; Quoted sees to both. U+00E9 falls in
// the two-byte range: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code point of the UTF-8 sequence at `i` and its length (a stray byte counts as itself).
std::pair<std::uint32_t, std::size_t> DecodeAt(std::string_view s, std::size_t i) {
  unsigned c = static_cast<unsigned char>(s[i]);
  std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (len == 1 || i + len > s.size()) return {c, 1};
  // The mask keeps the payload bits of the lead byte. C3 A9 has length 2 and mask 0x1F: 3, then 3
  // << 6 | 0x29 = 0xE9.
  std::uint32_t cp = c & (0x3F >> (len - 1));
  for (std::size_t k = 1; k < len; ++k) {
    unsigned n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) return {c, 1};
    cp = (cp << 6) | (n & 0x3F);
  }
  return {cp, len};
}

// The position of the first '"' or '\\' at or after `i`, or `s.size()`: eight bytes at a time
// (a byte equal to either gives a zero byte in one of the two differences, which the usual
// has-zero-byte test flags; only flags above the first true hit can be false, which on a
// little-endian machine means later in the text; other machines take the plain loop).
std::size_t FindQuoteOrEscape(std::string_view s, std::size_t i) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const std::size_t n = s.size();
  for (; std::endian::native == std::endian::little && i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    const std::uint64_t quote = word ^ (kOnes * '"'), escape = word ^ (kOnes * '\\');
    const std::uint64_t hits = ((quote - kOnes) & ~quote & kHighs) | ((escape - kOnes) & ~escape & kHighs);
    if (hits) return i + static_cast<std::size_t>(std::countr_zero(hits) >> 3);
  }
  while (i < n && s[i] != '"' && s[i] != '\\') ++i;
  return i;
}

// The end of an unquoted value that starts before `j`: the first white space, ',', '}', ']' or
// '"' at or after `j`, or `s.size()`. Eight bytes at a time look for the first byte that may end
// it (a control or space byte, a non-ASCII byte, or one of those four); that byte is then checked
// exactly (a non-ASCII byte ends the value only when it starts Unicode white space).
std::size_t UnquotedEnd(std::string_view s, std::size_t j) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const std::size_t n = s.size();
  for (;;) {
    if (std::endian::native == std::endian::little && j + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + j, 8);
      const std::uint64_t maybe = ((word - kOnes * 0x21) & ~word & kHighs) | (word & kHighs) |
                                  zeroByte(word ^ (kOnes * ',')) | zeroByte(word ^ (kOnes * '}')) |
                                  zeroByte(word ^ (kOnes * ']')) | zeroByte(word ^ (kOnes * '"'));
      if (!maybe) {
        j += 8;
        continue;
      }
      j += static_cast<std::size_t>(std::countr_zero(maybe) >> 3);
    } else if (j >= n) {
      return n;
    }
    const unsigned char k = ClassOf(s[j]);
    if ((k & (kSpace | kStop)) || ((k & kHigh) && UnicodeSpaceAt(s, j))) return j;
    ++j;
  }
}

// The end of the longest text at `i` that matches the JSON number grammar, or `i` when none does.
// A number whose match ends where the unquoted value ends is that whole value.
std::size_t NumberEnd(std::string_view t, std::size_t i) {
  const std::size_t n = t.size(), start = i;
  auto digit = [&](std::size_t k) { return k < n && t[k] >= '0' && t[k] <= '9'; };
  if (i < n && t[i] == '-') ++i;
  if (!digit(i)) return start;
  if (t[i] == '0') {
    ++i;
  } else {
    while (digit(i)) ++i;
  }
  if (i < n && t[i] == '.' && digit(i + 1)) {
    i += 2;
    while (digit(i)) ++i;
  }
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < n && (t[k] == '+' || t[k] == '-')) ++k;
    if (digit(k)) {
      i = k + 1;
      while (digit(i)) ++i;
    }
  }
  return i;
}

// An array's element index as the decimal text of its key, counted up in place (cheaper than
// writing the number out for every element).
class ElementIndex {
 public:
  ElementIndex() { digits_[kSize - 1] = '0'; }
  std::string_view Text() const { return {digits_ + first_, kSize - first_}; }
  void Next() {
    for (std::size_t i = kSize - 1;; --i) {
      if (digits_[i] != '9') {
        ++digits_[i];
        return;
      }
      digits_[i] = '0';
      if (i == first_) {
        digits_[--first_] = '1';
        return;
      }
    }
  }

 private:
  static constexpr std::size_t kSize = 24;
  char digits_[kSize];
  std::size_t first_ = kSize - 1;
};

// The number of ',' in `s`: sixteen bytes at a time where SSE2 is there, else eight.
std::size_t CountCommas(std::string_view s) {
  std::size_t count = 0, i = 0;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    count += static_cast<std::size_t>(
        std::popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)))));
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLows = 0x7F7F7F7F7F7F7F7Full;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    const std::uint64_t x = word ^ (kOnes * ',');
    // The high bit of each byte of x that is zero, without false hits (no borrow between bytes).
    const std::uint64_t zero = ~(((x & kLows) + kLows) | x | kLows);
    count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);  // the flags summed
  }
  for (; i < s.size(); ++i) count += s[i] == ',';
  return count;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  std::unique_ptr<PropertyTree> Top() {
    for (std::size_t i = 0; i < s_.size();) {
      char c = s_[i];
      if (ClassOf(c) & kSpace) {
        ++i;
        continue;
      }
      if (ClassOf(c) & kHigh) {
        if (auto n = UnicodeSpaceAt(s_, i)) {
          i += n;
          continue;
        }
      }
      if (c == '{' || c == '[') {
        // A large document that is one array is most likely a long list of values: its list
        // is sized from the commas at once, instead of growing (and being copied) step by step.
        if (c == '[' && s_.size() - i >= kCountCommasFrom) properties_.reserve(CountCommas(s_.substr(i)) + 1);
        std::size_t end = 0;
        return Level(i + 1, c == '[', 1, end);
      }
      FailNeither(i);
    }
    return std::make_unique<PropertyTree>();
  }

  std::unique_ptr<PropertyTree> Level(std::size_t start, bool isArray, int depth, std::size_t& end);
  static constexpr std::size_t kCountCommasFrom = 64 * 1024;

  // The arena of the document being read, made on first use.
  detail::TreeArena& Arena() {
    if (!arena_.arena) arena_.arena = detail::TreeArena::Create();
    return *arena_.arena;
  }

 private:
  // State of the current value slot. A state other than None means the slot is taken until ','
  // resets it; Nested differs from the rest in that its tree has already been added.
  enum class Value { None, Unquoted, UnquotedEnded, QuotedDone, Nested };
  class LevelReader;

  std::string Context(std::size_t pos) const {
    std::size_t from = pos >= 10 ? pos - 10 : 0;
    return std::string(s_.substr(from, 30));
  }
  std::string CharText(std::size_t pos) const {
    auto [cp, len] = DecodeAt(s_, pos);
    (void)cp;
    return std::string(s_.substr(pos, len));
  }
  [[noreturn]] void FailNeither(std::size_t pos) const {
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(pos) + "' '" + Context(pos) +
                                     "': Read a '" + CharText(pos) +
                                     "' character, but because currently not parsing neither key, nor value, "
                                     "this is not allowed.");
  }
  [[noreturn]] void FailColon(std::size_t pos) const {
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(pos) + "' '" + Context(pos) +
                                     "': Read a ':' character, but there is no key before it.");
  }
  [[noreturn]] void FailQuote(std::size_t pos) const {
    throw InvalidJsonFormatException(
        "JSON error at '" + std::to_string(pos) + "' '" + Context(pos) +
        "': Read a '\"' character, but currently parsing unenquoted value, this is "
        "not allowed!");
  }
  [[noreturn]] void FailMissingValue(std::size_t pos, bool isArray, std::string_view key) const {
    std::string what =
        isArray ? "the array element " + std::string(key) : "the key '" + std::string(key) + "'";
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(pos) + "' '" + Context(pos) +
                                     "': Read a '" + CharText(pos) + "' character, but " + what +
                                     " has no value.");
  }
  [[noreturn]] void FailEnd(const char* what) const {
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(s_.size()) + "' '" +
                                     Context(s_.size()) + "': The text ended " + what + ".");
  }

  // Reads a quoted text whose opening quote is at `i - 1`: `text` is the text itself when it has
  // no escapes, otherwise its unescaped form in `buffer`. Returns the position of the closing
  // quote.
  std::size_t Quoted(std::size_t i, std::string& buffer, std::string_view& text) const;
  std::size_t Unescape(std::size_t i, std::string& out) const;

  // The parser's reference to the arena until the root takes it over; declared first, so that
  // everything else (on an error, the entries read so far) goes before it.
  struct ArenaRef {
    detail::TreeArena* arena = nullptr;
    ArenaRef() = default;
    ArenaRef(const ArenaRef&) = delete;
    ArenaRef& operator=(const ArenaRef&) = delete;
    ~ArenaRef() {
      if (arena) {
        arena->Seal();
        arena->Release(1);
      }
    }
  } arena_;
  std::string_view s_;
  // The entries of the levels being read, innermost level last: a level's entries go to its tree
  // in one move when its closing bracket arrives, so the tree's lists are allocated once, at
  // their final size.
  PropertyTree::PropertyList properties_;
  PropertyTree::TreeList trees_;

  // Long lists grow by four rather than two: fewer moves of the entries already read.
  template <class List, class Key, class Value>
  static void Push(List& list, Key&& key, Value&& value) {
    if (list.size() == list.capacity())
      list.reserve(list.size() < 4096 ? list.size() * 2 + 16 : list.size() * 4);
    list.emplace_back(std::forward<Key>(key), std::forward<Value>(value));
  }
};

std::size_t Parser::Quoted(std::size_t i, std::string& buffer, std::string_view& text) const {
  const std::size_t n = s_.size();
  const std::size_t run = FindQuoteOrEscape(s_, i);
  if (run < n && s_[run] == '"') {
    text = s_.substr(i, run - i);
    return run;
  }
  buffer.clear();
  const std::size_t close = Unescape(i, buffer);
  text = buffer;
  return close;
}

std::size_t Parser::Unescape(std::size_t i, std::string& out) const {
  const std::size_t n = s_.size();
  for (;;) {
    const std::size_t run = FindQuoteOrEscape(s_, i);
    out.append(s_.data() + i, run - i);
    if (run >= n) FailEnd("inside a string");
    if (s_[run] == '"') return run;
    // A backslash escape.
    std::size_t e = run + 1;
    if (e >= n) FailEnd("inside a string");
    char c = s_[e];
    switch (c) {
      case '"':
        out += '"';
        i = e + 1;
        continue;
      case '\\':
        out += '\\';
        i = e + 1;
        continue;
      case '/':
        out += '/';
        i = e + 1;
        continue;
      case 'b':
        out += '\b';
        i = e + 1;
        continue;
      case 'f':
        out += '\f';
        i = e + 1;
        continue;
      case 'n':
        out += '\n';
        i = e + 1;
        continue;
      case 'r':
        out += '\r';
        i = e + 1;
        continue;
      case 't':
        out += '\t';
        i = e + 1;
        continue;
      case 'u': {
        auto readUnit = [&](std::size_t at, std::uint32_t& unit) {
          std::string_view digits = s_.substr(at, 4);
          bool ok = digits.size() == 4;
          for (char d : digits) ok = ok && IsHex(d);
          if (!ok)
            throw InvalidJsonFormatException("The incoming unicode sequence '0x" + std::string(digits) +
                                             "' can not be parsed to an integer!");
          std::from_chars(digits.data(), digits.data() + 4, unit, 16);
        };
        std::uint32_t unit = 0;
        readUnit(e + 1, unit);
        i = e + 5;
        // A high surrogate followed by an escaped low surrogate is one character.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 6 <= n && s_[i] == '\\' && s_[i + 1] == 'u') {
          std::uint32_t low = 0;
          readUnit(i + 2, low);
          if (low >= 0xDC00 && low <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 6;
            continue;
          }
        }
        // A surrogate without its partner is no character: it reads as the replacement character,
        // never as bytes that are not UTF-8.
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
        continue;
      }
      default: {
        auto [cp, len] = DecodeAt(s_, e);
        (void)len;
        throw InvalidJsonFormatException("The incoming character '" + CharText(e) + "' (" +
                                         std::to_string(cp) + ") is not a valid escaped character!");
      }
    }
  }
}

// One object or array level being read: what has been seen since its opening bracket. Each kind of
// character has its handler; Read() walks the text and hands each character to one.
class Parser::LevelReader {
 public:
  LevelReader(Parser& parser, std::size_t start, bool isArray, int depth)
      : p_(parser),
        s_(parser.s_),
        start_(start),
        isArray_(isArray),
        depth_(depth),
        expectingValue_(isArray),
        propertiesBase_(parser.properties_.size()),
        treesBase_(parser.trees_.size()) {}

  // Reads the level (deeper than kMaxDepth is refused); `end` receives the position of its
  // closing bracket. The first level's tree is the document's root.
  std::unique_ptr<PropertyTree> StartRoot(std::size_t& end) {
    Start(end);
    return TakeRoot();
  }
  PropertyTree::TreePtr StartNested(std::size_t& end) {
    Start(end);
    return TakeNested();
  }

 private:
  void Start(std::size_t& end) {
    if (depth_ > JsonParser::kMaxDepth)
      throw InvalidJsonFormatException(
          "JSON error at '" + std::to_string(start_ - 1) + "' '" + p_.Context(start_ - 1) +
          "': Objects and arrays are nested deeper than " + std::to_string(JsonParser::kMaxDepth) +
          " levels, this is not supported.");
    Read(end);
  }

  void Read(std::size_t& end) {
    const std::size_t n = s_.size();
    for (std::size_t i = start_; i < n; ++i) {
      if (SkipSpace(i)) continue;
      switch (const char c = s_[i]) {
        case '"':
          Quote(i);
          break;
        case ':':
          Colon(i);
          break;
        case '{':
        case '[':
          Nested(i, c == '[');
          break;
        case ',':
          Comma(i);
          break;
        case '}':
        case ']':
          Close(i, c == ']');
          end = i;
          return;
        default:
          Unquoted(i);
          break;
      }
    }
    p_.FailEnd(isArray_ ? "before the closing ']'" : "before the closing '}'");
  }

  // White space (ASCII or Unicode) at i: ends an unquoted value; i moves to its last byte.
  bool SkipSpace(std::size_t& i) {
    const unsigned char cls = ClassOf(s_[i]);
    std::size_t length = (cls & kSpace) ? 1 : 0;
    if (!length && (cls & kHigh)) length = UnicodeSpaceAt(s_, i);
    if (!length) return false;
    // The value is not stored yet; that waits for ',' or the closing bracket. In [1 2] the 2 then
    // meets a slot that is already taken and is refused.
    if (value_ == Value::Unquoted) value_ = Value::UnquotedEnded;
    i += length - 1;
    return true;
  }

  // A quotation mark opens a quoted value where one is expected, else a key in an object.
  void Quote(std::size_t& i) {
    if (value_ == Value::Unquoted || value_ == Value::UnquotedEnded) p_.FailQuote(i);
    if (expectingValue_ && value_ == Value::None) {
      i = p_.Quoted(i + 1, valueBuffer_, quoted_);
      value_ = Value::QuotedDone;
      ValueBegun();
    } else if (!isArray_ && !haveKey_ && value_ == Value::None) {
      i = p_.Quoted(i + 1, keyBuffer_, key_);
      haveKey_ = true;
    } else {
      p_.FailNeither(i);
    }
  }

  void Colon(std::size_t i) {
    if (!haveKey_) p_.FailColon(i);
    if (expectingValue_ || value_ != Value::None) p_.FailNeither(i);
    expectingValue_ = true;
  }

  // '{' or '[' where a value is expected: the nested level's tree goes under the key or index.
  void Nested(std::size_t& i, bool array) {
    if (!expectingValue_ || value_ != Value::None) p_.FailNeither(i);
    std::size_t childEnd = i;
    auto child = LevelReader(p_, i + 1, array, depth_ + 1).StartNested(childEnd);
    if (isArray_) {
      p_.Push(p_.trees_, p_.Arena().CopyText(index_.Text()), std::move(child));
    } else {
      if (KeyInUse(key_)) {
        PropertyTree::RefuseDuplicateKey(key_, true);
      } else {
        p_.Push(p_.trees_, p_.Arena().CopyText(key_), std::move(child));
        KeyAdded(p_.trees_.back().first);
      }
      haveKey_ = false;
    }
    value_ = Value::Nested;
    ValueBegun();
    i = childEnd;
  }

  // ',' ends a value; in an array it also moves to the next element.
  void Comma(std::size_t i) {
    if (value_ == Value::None) {
      if (isArray_ || haveKey_) FailMissingValue(i);
      p_.FailNeither(i);
    }
    if (value_ != Value::Nested) Store();
    value_ = Value::None;
    if (isArray_) {
      index_.Next();
      expectingValue_ = true;
      afterComma_ = true;
    }
  }

  void Close(std::size_t i, bool array) {
    if (array != isArray_) p_.FailNeither(i);
    if (value_ == Value::None) {
      const bool trailingComma = isArray_ && expectingValue_ && afterComma_;
      if (!trailingComma && (haveKey_ || (isArray_ && !expectingValue_))) FailMissingValue(i);
    } else if (value_ != Value::Nested) {
      Store();
    }
  }

  // An unquoted value runs to white space, ',', '}', ']' (or a quotation mark, an error).
  void Unquoted(std::size_t& i) {
    if (!expectingValue_ || value_ != Value::None) p_.FailNeither(i);
    valueStart_ = i;
    // Most unquoted values are numbers: one pass of the number grammar finds their end.
    std::size_t j = NumberEnd(s_, i);
    numberRead_ = j > i && (j == s_.size() || EndsUnquoted(j));
    if (!numberRead_) j = UnquotedEnd(s_, i + 1);
    valueEnd_ = j;
    value_ = Value::Unquoted;
    ValueBegun();
    i = j - 1;
  }

  // Whether the byte at `j` ends an unquoted value.
  bool EndsUnquoted(std::size_t j) const {
    const unsigned char k = ClassOf(s_[j]);
    return (k & (kSpace | kStop)) || ((k & kHigh) && UnicodeSpaceAt(s_, j));
  }

  void ValueBegun() {
    expectingValue_ = false;
    afterComma_ = false;
  }

  // Exact, case-sensitive matches come first, then the number grammar. Other text, such as word or
  // 01, is logged and kept as a String, so parsing goes on.
  static JsonObjectType KindOf(std::string_view text) {
    if (text == "true" || text == "false") return JsonObjectType::Boolean;
    if (text == "null") return JsonObjectType::Null;
    if (JsonParser::IsJsonNumber(text)) return JsonObjectType::Number;
    Log::ErrorFormat(
        "The value {0} is not a proper unescaped value in JSON. This will throw exceptions in future updates",
        text);
    return JsonObjectType::String;
  }

  // Adds the value just read under the current key or index: the value, its text and its key
  // go into the document's arena.
  void Store() {
    const bool quoted = value_ == Value::QuotedDone;
    const std::string_view text = quoted ? quoted_ : s_.substr(valueStart_, valueEnd_ - valueStart_);
    const JsonObjectType kind = quoted        ? JsonObjectType::String
                                : numberRead_ ? JsonObjectType::Number
                                              : KindOf(text);
    detail::TreeArena& arena = p_.Arena();
    auto add = [&](std::string_view key) {
      auto [storedKey, storedText] = arena.CopyTexts(key, text);
      p_.Push(p_.properties_, storedKey,
              PropertyTree::InArena(new (arena.AllocateValue())
                                        PropertyValue(PropertyValue::InArena{}, storedText, kind)));
    };
    if (isArray_) {
      add(index_.Text());
    } else {
      if (KeyInUse(key_)) {
        PropertyTree::RefuseDuplicateKey(key_, false);
      } else {
        add(key_);
        KeyAdded(p_.properties_.back().first);
      }
      haveKey_ = false;
    }
    value_ = Value::None;
  }

  // Whether an object key is already one of this level's (a property or a child tree). Small
  // objects are scanned; past kScannedKeys the level keeps a set of its keys.
  bool KeyInUse(std::string_view key) const {
    if (keys_) return keys_->contains(key);
    for (std::size_t k = propertiesBase_; k < p_.properties_.size(); ++k)
      if (p_.properties_[k].first == key) return true;
    for (std::size_t k = treesBase_; k < p_.trees_.size(); ++k)
      if (p_.trees_[k].first == key) return true;
    return false;
  }
  void KeyAdded(std::string_view key) {
    if (keys_) {
      keys_->emplace(key);
      return;
    }
    if (p_.properties_.size() - propertiesBase_ + p_.trees_.size() - treesBase_ <= kScannedKeys) return;
    keys_ = std::make_unique<KeySet>();
    for (std::size_t k = propertiesBase_; k < p_.properties_.size(); ++k)
      keys_->emplace(p_.properties_[k].first);
    for (std::size_t k = treesBase_; k < p_.trees_.size(); ++k) keys_->emplace(p_.trees_[k].first);
  }

  // The root: a heap tree that takes over the parser's lists (they hold only its entries now)
  // and the document's arena.
  std::unique_ptr<PropertyTree> TakeRoot() {
    auto tree = std::make_unique<PropertyTree>();
    tree->SetHasSequentialLayout(isArray_);
    tree->AdoptEntries(std::move(p_.properties_), std::move(p_.trees_));
    if (p_.arena_.arena) {
      p_.arena_.arena->Seal();
      tree->HoldArena(std::exchange(p_.arena_.arena, nullptr));
    }
    return tree;
  }

  // A nested level's tree, made in the arena, its entries moved in from the parser's lists.
  PropertyTree::TreePtr TakeNested() {
    auto tree = PropertyTree::MakeInArena(p_.Arena());
    tree->SetHasSequentialLayout(isArray_);
    auto& properties = p_.properties_;
    auto& trees = p_.trees_;
    tree->AdoptEntries(std::span(properties).subspan(propertiesBase_), std::span(trees).subspan(treesBase_));
    properties.erase(properties.begin() + static_cast<std::ptrdiff_t>(propertiesBase_), properties.end());
    trees.erase(trees.begin() + static_cast<std::ptrdiff_t>(treesBase_), trees.end());
    return tree;
  }

  [[noreturn]] void FailMissingValue(std::size_t i) const {
    p_.FailMissingValue(i, isArray_, isArray_ ? index_.Text() : key_);
  }

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using KeySet = std::unordered_set<std::string_view, KeyHash>;  // views of the arena's keys
  static constexpr std::size_t kScannedKeys = 16;

  Parser& p_;
  std::string_view s_;
  const std::size_t start_;
  const bool isArray_;
  const int depth_;
  std::string_view key_;  // in the text, or in keyBuffer_ when it had escapes
  std::string keyBuffer_;
  bool haveKey_ = false;
  bool expectingValue_;
  bool afterComma_ = false;  // an array's ',' was just read (a closing bracket may follow)
  Value value_ = Value::None;
  std::size_t valueStart_ = 0, valueEnd_ = 0;  // unquoted value bounds
  bool numberRead_ = false;                    // the unquoted value was read as a number
  std::string_view quoted_;                    // a quoted value: in the text, or in valueBuffer_
  std::string valueBuffer_;
  ElementIndex index_;                            // an array's current element
  const std::size_t propertiesBase_, treesBase_;  // where this level's entries start
  std::unique_ptr<KeySet> keys_;                  // an object's keys, once it has many
};

std::unique_ptr<PropertyTree> Parser::Level(std::size_t start, bool isArray, int depth, std::size_t& end) {
  return LevelReader(*this, start, isArray, depth).StartRoot(end);
}

}  // namespace

std::unique_ptr<PropertyTree> JsonParser::ParseJsonToPropertyTree(std::string_view json) {
  if (json.empty()) return std::make_unique<PropertyTree>();
  return Parser(json).Top();
}

std::unique_ptr<PropertyTree> JsonParser::ParseJsonToPropertyTree(std::string_view json, std::size_t start,
                                                                  std::size_t& end) {
  if (json.empty()) return std::make_unique<PropertyTree>();
  // With start 0 there is no bracket before it, so the text is parsed from the beginning; end is
  // then left as it was, as it is for empty text.
  if (start == 0) return Parser(json).Top();
  // start must not exceed json.size(). A character other than '[' is taken as the start of an
  // object, and depth counts from 1 again here.
  bool isArray = json[start - 1] == '[';
  return Parser(json).Level(start, isArray, 1, end);
}

bool JsonParser::IsJsonNumber(std::string_view t) {
  std::size_t i = 0, n = t.size();
  if (i < n && t[i] == '-') ++i;
  if (i >= n) return false;
  // A leading zero stands alone: for 01 the index stops at 1, no later branch takes the '1', and
  // the final i == n test fails.
  if (t[i] == '0') {
    ++i;
  } else if (t[i] >= '1' && t[i] <= '9') {
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
  } else {
    return false;
  }
  if (i < n && t[i] == '.') {
    ++i;
    std::size_t digits = i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
    if (i == digits) return false;
  }
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
    if (i == digits) return false;
  }
  return i == n;
}

}  // namespace Quorvex::Serialization
