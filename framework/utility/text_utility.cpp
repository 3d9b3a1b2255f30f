/*
 * Changes the case of UTF-8 text by converting it to ICU's UTF-16 strings and back, and scans text
 * for right-to-left characters directly in UTF-8. ToCase picks the conversion and hands sentence
 * case to ToSentenceCase, which splits at a delimiter, recases each piece and joins them again.
 * Errors go through Exceptions::Throw, and each such call is followed by a fallback return value.
 */
#include "framework/utility/text_utility.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "framework/core/exceptions.h"

namespace Quorvex::Utility {

namespace {

icu::Locale LocaleOf(std::string_view culture) {
  if (culture.empty()) return icu::Locale::getDefault();
  std::string name(culture);
  // ICU's own locale names use underscores, so "en-US" becomes "en_US".
  for (char& c : name)
    if (c == '-') c = '_';
  return icu::Locale(name.c_str());
}

std::string ToUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

icu::UnicodeString FromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

bool IsBlank(std::string_view text) {
  icu::UnicodeString u = FromUtf8(text);
  // Steps by whole code points, two units for a surrogate pair. Empty text counts as blank.
  for (int32_t i = 0; i < u.length();) {
    UChar32 c = u.char32At(i);
    if (!u_isUWhiteSpace(c)) return false;
    i += U16_LENGTH(c);
  }
  return true;
}

}  // namespace

std::string TextUtility::ToCase(std::string_view text, TextCaseFormat format, std::string_view culture) {
  switch (format) {
    case TextCaseFormat::Raw:
      return std::string(text);
    case TextCaseFormat::UpperCase:
      return ToUtf8(FromUtf8(text).toUpper(LocaleOf(culture)));
    case TextCaseFormat::LowerCase:
      return ToUtf8(FromUtf8(text).toLower(LocaleOf(culture)));
    case TextCaseFormat::SentenceCase:
      return ToSentenceCase(text, '.', culture);
    case TextCaseFormat::TitleCase: {
      // Lower-casing uses the requested culture, so "hELLO wORLD" is "hello world" before the
      // words are capitalised.
      icu::UnicodeString lower = FromUtf8(text).toLower(LocaleOf(culture));
      // Title case follows the current culture's word rules.
      return ToUtf8(lower.toTitle(nullptr, icu::Locale::getDefault()));
    }
  }
  Exceptions::Throw(ArgumentOutOfRangeException("format", "Unsupported TextCaseFormat"));
  // Reached only if the call above returns; the text then comes back unchanged.
  return std::string(text);
}

std::string TextUtility::ToSentenceCase(std::string_view text, char delimiter, std::string_view culture) {
  // Blank text is returned before trim() could strip it, so three spaces stay three spaces.
  if (text.empty() || IsBlank(text)) return std::string(text);
  icu::Locale locale = LocaleOf(culture);
  icu::UnicodeString all = FromUtf8(text).trim();
  const UChar delim = static_cast<unsigned char>(delimiter);
  // Remembered here because the split below turns a final delimiter into an empty last piece.
  bool endsWithDelimiter = all.length() > 0 && all.charAt(all.length() - 1) == delim;

  std::vector<icu::UnicodeString> pieces;
  int32_t start = 0;
  for (;;) {
    // Cuts at each delimiter without keeping it: "a. b." gives "a", " b" and "".
    int32_t at = all.indexOf(delim, start);
    if (at < 0) {
      pieces.push_back(icu::UnicodeString(all, start));
      break;
    }
    pieces.push_back(icu::UnicodeString(all, start, at - start));
    start = at + 1;
  }
  // Drops that empty piece, otherwise the join and the final append would both write the closing
  // delimiter. "a. b." keeps "a" and " b", and ends with one full stop.
  if (endsWithDelimiter && !pieces.empty() && pieces.back().isEmpty()) pieces.pop_back();

  icu::UnicodeString out;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (p > 0) out.append(delim);
    const icu::UnicodeString& piece = pieces[p];
    int32_t i = 0;
    while (i < piece.length() && u_isUWhiteSpace(piece.char32At(i))) i += U16_LENGTH(piece.char32At(i));
    // White space after a delimiter is copied as it is, so the next character is the one to
    // upper-case.
    out.append(piece, 0, i);
    if (i < piece.length()) {
      // One or two UTF-16 units, so that a surrogate pair is not cut in half.
      int32_t firstLength = U16_LENGTH(piece.char32At(i));
      icu::UnicodeString first(piece, i, firstLength);
      icu::UnicodeString rest(piece, i + firstLength);
      out.append(first.toUpper(locale));
      out.append(rest.toLower(locale));
    }
  }
  if (endsWithDelimiter) out.append(delim);
  return ToUtf8(out);
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool,
                                                                TextCaseFormat caseFormat,
                                                                std::string_view culture) {
  // The right-to-left flag is unnamed because it has no effect on the result.
  return ToCase(text, caseFormat, culture);
}

bool TextUtility::IsAnyCharacterRightToLeft(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    int32_t at = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for a malformed sequence. For "ab\xff" the dump reads 61 62
    // FF and the reported byte is 2.
    if (c < 0) {
      std::string message = "Exception in Right-To-Left text validation.\nOriginal string:\n";
      message += text;
      message += "\nHex string dump:\n";
      for (std::size_t k = 0; k < text.size(); ++k) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(bytes[k]));
        if (k > 0) message += ' ';
        message += hex;
      }
      message += "\nInner exception:\nInvalid UTF-8 sequence at byte " + std::to_string(at);
      Exceptions::Throw(Exception(message));
      return false;
    }
    UCharDirection direction = u_charDirection(c);
    // The scan ends at the first match, so malformed bytes after it are not reported.
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

}  // namespace Quorvex::Utility
