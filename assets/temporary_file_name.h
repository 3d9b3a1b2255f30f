#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvex::Assets {

// A stable 32-bit hash of a text (FNV-1a over its bytes): the same URL gives the same value in
// every run and on every machine.
std::uint32_t StableHash(std::string_view text);

// The base name of a URL's file in the temporary cache, relative to the data folder:
// "Temp/<last path element without extension>_<hash of the URL>". The name part keeps letters,
// digits, '-', '_' and inner '.', replaces every other byte with '_' and is at most
// kMaxNameLength long, so whatever the URL holds the file stays directly inside "Temp".
std::string TemporaryBaseName(std::string_view url);

inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr const char* kTemporaryFolder = "Temp";
inline constexpr const char* kResourcesFolder = "AssetBundles";

}  // namespace Quorvex::Assets
