#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/json/json_record.h"

namespace Quorvex::Assets {

// The JSON file beside a cached file ("<file>.meta"): its version, content type and extension.
struct AssetMetadata {
  std::uint32_t fileVersion = 0;
  std::string mimeType;
  // With its leading '.', or empty.
  std::string fileExtension;

  QUORVEX_JSON_RECORD(AssetMetadata, Field("fileVersion", &AssetMetadata::fileVersion),
                      Field("mimeType", &AssetMetadata::mimeType),
                      Field("fileExtension", &AssetMetadata::fileExtension))

  std::string ToJson() const;
  // The metadata in a file's text, or none when the text is not a metadata object (not JSON, not
  // an object, or an extension that is not ".<letters and digits>").
  static std::optional<AssetMetadata> FromJson(std::string_view text);
};

}  // namespace Quorvex::Assets
