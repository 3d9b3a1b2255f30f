#include "assets/asset_metadata.h"

#include <cctype>

#include "framework/json/json.h"

namespace Quorvex::Assets {

std::string AssetMetadata::ToJson() const { return Serialization::Json::SerializeToString(*this); }

std::optional<AssetMetadata> AssetMetadata::FromJson(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  try {
    auto tree = Serialization::Json::GetPropertyTreeFromJson(text);
    if (!tree || tree->HasSequentialLayout()) return std::nullopt;
    auto meta = Serialization::Json::DeserializeFromPropertyTree<AssetMetadata>(*tree);
    // The extension names a file beside the metadata: it may not carry a path of its own.
    const std::string& ext = meta.fileExtension;
    if (!ext.empty()) {
      if (ext[0] != '.' || ext.size() > 16) return std::nullopt;
      for (std::size_t i = 1; i < ext.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(ext[i]))) return std::nullopt;
      if (ext.size() == 1) return std::nullopt;
    }
    return meta;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace Quorvex::Assets
