// Fuzz target for the asset metadata reader: any text is either refused or read into metadata
// whose written text reads back the same, with an extension that cannot carry a path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assets/asset_metadata.h"
#include "framework/json/json_text.h"
#include "fuzz/json_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  using Quorvex::Assets::AssetMetadata;
  auto meta = AssetMetadata::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!meta) return 0;
  if (meta->fileExtension.find_first_of("/\\") != std::string::npos ||
      meta->fileExtension.find("..") != std::string::npos) {
    std::fprintf(stderr, "extension with a path: %s\n", meta->fileExtension.c_str());
    std::abort();
  }
  // The text the cache writes for these values (the record writer's form) reads back the same.
  std::string text = "{\"fileVersion\":" + std::to_string(meta->fileVersion) + ",\"mimeType\":\"";
  Quorvex::Serialization::AppendEscaped(text, meta->mimeType);
  text += "\",\"fileExtension\":\"";
  Quorvex::Serialization::AppendEscaped(text, meta->fileExtension);
  text += "\"}";
  auto again = AssetMetadata::FromJson(text);
  if (!again || again->fileVersion != meta->fileVersion || again->mimeType != meta->mimeType ||
      again->fileExtension != meta->fileExtension) {
    std::fprintf(stderr, "round trip differs: %s\n", text.c_str());
    std::abort();
  }
  return 0;
}
