/*
 * Loads a text file in binary mode, so its bytes arrive untranslated, then strips a leading mark.
 */
#include "engine/io/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine::io {

bool DropByteOrderMark(std::string& text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  // compare shortens the range to the text's length, so a text under three bytes, even an empty
  // one, just compares unequal.
  if (text.compare(0, kMark.size(), kMark) != 0) return false;
  text.erase(0, kMark.size());
  return true;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::string content = std::move(text).str();
  DropByteOrderMark(content);
  return content;
}

}  // namespace engine::io
