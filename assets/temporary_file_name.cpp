/*
 * Turns a download URL into a readable cache file name: the last path element is cut and cleaned,
 * and a hash of the whole URL is appended.
 */
#include "assets/temporary_file_name.h"

namespace Quorvex::Assets {

std::uint32_t StableHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string TemporaryBaseName(std::string_view url) {
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  std::string_view last = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  // A dot in first place doesn't start an extension: "a.b.png" gives "a.b", while ".png" stays
  // whole and becomes "_png".
  if (auto dot = last.rfind('.'); dot != std::string_view::npos && dot > 0) last = last.substr(0, dot);
  std::string name;
  for (std::size_t i = 0; i < last.size() && name.size() < kMaxNameLength; ++i) {
    const unsigned char c = static_cast<unsigned char>(last[i]);
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    const bool innerDot = c == '.' && i > 0 && i + 1 < last.size();
    name.push_back(plain || innerDot ? static_cast<char>(c) : '_');
  }
  // A name that ends in '.' after the cut would read as an empty extension.
  while (!name.empty() && name.back() == '.') name.back() = '_';
  // The hash takes in the query as well, so "a.png?v=1" and "a.png?v=2" get different names
  // although both clean to "a".
  return std::string(kTemporaryFolder) + "/" + name + "_" + std::to_string(StableHash(url));
}

}  // namespace Quorvex::Assets
