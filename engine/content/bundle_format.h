#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file form of a content bundle: a named collection of entries (name -> bytes).
//
//   "WBUNDLE1"  u32 nameLength  name  u32 entryCount  { u32 nameLength  name  u64 size  bytes }*
//
// Little-endian; names are UTF-8 text without NUL, entries unique by name.
struct BundleContents {
  std::string name;
  std::map<std::string, std::string> entries;
};

// The contents, or none for anything that is not a whole, well-formed bundle.
std::optional<BundleContents> ParseBundle(std::string_view bytes);
std::string WriteBundle(const BundleContents& contents);

}  // namespace engine
