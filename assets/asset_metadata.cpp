#include "assets/asset_metadata.h"

#include <cctype>
#include <charconv>

#include "framework/core/property_tree.h"
#include "framework/json/json_parser.h"
#include "framework/logger/log.h"

namespace Quorvex::Assets {

namespace {

// Decimal integer text with an optional sign, as the record mapping reads unsigned members.
bool ParseVersion(std::string_view text, std::uint32_t& out) {
  std::string_view t = text;
  if (t.starts_with('+')) t.remove_prefix(1);
  if (t.starts_with("-0") && t.find_first_not_of('0', 1) == std::string_view::npos) {
    out = 0;
    return true;
  }
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

}  // namespace

std::optional<AssetMetadata> AssetMetadata::FromJson(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  try {
    auto tree = Serialization::JsonParser::ParseJsonToPropertyTree(text);
    if (!tree || tree->HasSequentialLayout()) return std::nullopt;
    // The three members are read directly, by the record mapping's scalar rules ("null" gives the
    // zero value, a number that does not convert is logged and gives zero, texts are taken as
    // they are), which keeps the reader free of the mapping templates (and buildable by the
    // fuzzing compiler).
    AssetMetadata meta;
    if (const PropertyValue* p = tree->GetProperty("fileVersion");
        p && p->Value() != "null" && !ParseVersion(p->Value(), meta.fileVersion)) {
      Log::ErrorFormat("Can't parse and match type for field: {0} with value '{1}'", "fileVersion",
                       p->Value());
      meta.fileVersion = 0;
    }
    for (auto [key, member] :
         {std::pair{"mimeType", &meta.mimeType}, std::pair{"fileExtension", &meta.fileExtension}})
      if (const PropertyValue* p = tree->GetProperty(key))
        *member = p->Value() == "null" ? std::string() : p->Value();
    // The extension names a file beside the metadata: it may not carry a path of its own.
    const std::string& ext = meta.fileExtension;
    if (!ext.empty()) {
      if (ext[0] != '.' || ext.size() < 2 || ext.size() > 16) return std::nullopt;
      for (std::size_t i = 1; i < ext.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(ext[i]))) return std::nullopt;
    }
    return meta;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace Quorvex::Assets
