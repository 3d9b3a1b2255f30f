/*
 * Keeps HTTP fields as a plain list in which a name may occur more than once, and settles
 * duplicates by position. Lookups compare names without regard to case, but the stored spelling is
 * kept.
 */
#include "engine/net/headers.h"

#include <algorithm>
#include <cctype>

namespace engine::net {

bool Headers::NamesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Through unsigned char, because tolower is undefined for a negative char.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void Headers::Set(std::string name, std::string value) {
  // A replaced field moves to the end of the list instead of keeping its place.
  std::erase_if(fields_, [&](const Field& f) { return NamesEqual(f.first, name); });
  fields_.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> Headers::Get(std::string_view name) const {
  for (auto it = fields_.rbegin(); it != fields_.rend(); ++it)
    if (NamesEqual(it->first, name)) return it->second;
  return std::nullopt;
}

std::string MediaType(std::string_view contentType) {
  auto end = contentType.find(';');
  // Without a semicolon, end is npos and substr takes the whole text.
  std::string_view type = contentType.substr(0, end);
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!type.empty() && isSpace(type.front())) type.remove_prefix(1);
  while (!type.empty() && isSpace(type.back())) type.remove_suffix(1);
  std::string out(type);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace engine::net
