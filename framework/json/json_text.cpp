/*
 * Writes a property tree as compact JSON, appending to a string the caller owns. AppendTree walks
 * the tree recursively and sends keys and quoted values through AppendEscaped. That function
 * copies plain stretches whole and stops only at bytes flagged in kNeedsLook. A flagged byte is
 * either escaped at once or, as the lead of a longer character, decoded and tested with
 * EscapedFormatCharacter.
 */
#include "framework/json/json_text.h"

namespace Quorvex::Serialization {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Uses only the low 16 bits of `unit`, so callers must stay at or below 0xFFFF.
void AppendUnit(std::string& out, std::uint32_t unit) {
  char buf[6] = {'\\',           'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
                 kHex[unit & 15]};
  out.append(buf, 6);
}

// Code points written as "\uXXXX" although they are not control characters: the invisible and
// format characters that break parsers or hide text.
bool EscapedFormatCharacter(std::uint32_t cp) {
  return (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD || (cp >= 0x600 && cp <= 0x604) || cp == 0x70F ||
         cp == 0x17B4 || cp == 0x17B5 || (cp >= 0x200C && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) ||
         (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF0 && cp <= 0xFFFF);
}

// Bytes that need a look: controls, '"', '\\', DEL and the lead bytes of the escaped ranges.
struct NeedsLook {
  bool table[256]{};
  constexpr NeedsLook() {
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table[static_cast<unsigned char>('"')] = true;
    table[static_cast<unsigned char>('\\')] = true;
    table[0x7F] = true;
    // Must cover the lead byte of each multi-byte range in EscapedFormatCharacter, as 0xC2 does
    // for U+00AD. A range added there with another lead byte would be copied through unescaped.
    for (int c : {0xC2, 0xD8, 0xDC, 0xE1, 0xE2, 0xEF}) table[c] = true;
  }
};
constexpr NeedsLook kNeedsLook;

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = i;
    while (run < n && !kNeedsLook.table[static_cast<unsigned char>(text[run])]) ++run;
    out.append(text.data() + i, run - i);
    if (run >= n) return;
    i = run;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '\b':
          out += "\\b";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\r':
          out += "\\r";
          break;
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        default:
          AppendUnit(out, c);
          break;
      }
      ++i;
      continue;
    }
    // A lead byte of a possibly escaped character: decode it.
    std::size_t len = c >= 0xE0 ? 3 : 2;
    std::uint32_t cp = 0;
    // A character cut off by the end of the text counts as invalid, so nothing past the end is
    // read.
    bool valid = i + len <= n;
    if (valid) {
      // For E2 80 A8 the value goes from 2 to 0x80 to 0x2028, which is then escaped.
      cp = c & (len == 2 ? 0x1F : 0x0F);
      for (std::size_t k = 1; k < len; ++k) {
        unsigned char b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
          valid = false;
          break;
        }
        cp = (cp << 6) | (b & 0x3F);
      }
    }
    if (valid && EscapedFormatCharacter(cp)) {
      AppendUnit(out, cp);
      i += len;
    } else {
      // Copies just this byte and rescans from the next, so a quote after a broken lead byte is
      // still escaped.
      out += text[i];
      ++i;
    }
  }
}

void AppendTree(std::string& out, const PropertyTree& tree) {
  const bool array = tree.HasSequentialLayout();
  out += array ? '[' : '{';
  // Shared by both loops, so a comma also separates the last scalar from the first child.
  bool first = true;
  for (const auto& [key, value] : tree.Properties()) {
    if (!first) out += ',';
    first = false;
    if (!array) {
      out += '"';
      AppendEscaped(out, key);
      out += "\":";
    }
    if (value->EnquoteValue()) {
      out += '"';
      AppendEscaped(out, value->Value());
      out += '"';
    } else {
      // Copied without escaping, so the value must already be a JSON token such as a number or
      // true.
      out += value->Value();
    }
  }
  for (const auto& [key, child] : tree.Trees()) {
    if (!first) out += ',';
    first = false;
    if (!array) {
      out += '"';
      AppendEscaped(out, key);
      out += "\":";
    }
    AppendTree(out, *child);
  }
  out += array ? ']' : '}';
}

}  // namespace Quorvex::Serialization
