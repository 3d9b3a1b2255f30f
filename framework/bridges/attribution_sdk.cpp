/*
 * Turns a callback's JSON text into a flat map of typed values. The text is parsed into a property
 * tree, whose simple values are converted by kind first and whose nested trees are then written
 * back as JSON text.
 */
#include "framework/bridges/attribution_sdk.h"

#include <charconv>
#include <stdexcept>

#include "framework/json/json.h"

namespace Quorvex::Bridges {

std::map<std::string, std::any> IAttributionSdk::CallbackStringToDictionary(const std::string& text) {
  using Serialization::JsonObjectType;
  std::unique_ptr<PropertyTree> tree;
  try {
    tree = Serialization::Json::GetPropertyTreeFromJson(text);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("the callback text is not JSON: ") + e.what());
  }
  // Text without any brace, such as a bare number, is refused even if the parser returned a tree
  // for it.
  if (!tree || tree->HasSequentialLayout() || text.find('{') == std::string::npos)
    throw std::runtime_error("the callback text is not a JSON object");
  std::map<std::string, std::any> out;
  for (const auto& [key, value] : tree->Properties()) {
    switch (value->ObjectType()) {
      case JsonObjectType::String:
        out[std::string(key)] = std::string(value->Value());
        break;
      case JsonObjectType::Number: {
        double d = 0;
        const std::string_view t = value->Value();
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        // The whole text must convert: 12.5 becomes a double, while a number out of double's
        // range, such as 1e999, is kept as its text.
        if (ec == std::errc() && end == t.data() + t.size())
          out[std::string(key)] = d;
        else
          out[std::string(key)] = std::string(t);
        break;
      }
      case JsonObjectType::Boolean:
        out[std::string(key)] = value->Value() == "true";
        break;
      case JsonObjectType::Null:
        // The key stays in the map, so a null can be told from an absent key.
        out[std::string(key)] = std::any();
        break;
      case JsonObjectType::Object:
      case JsonObjectType::Array:
        out[std::string(key)] = std::string(value->Value());
        break;
    }
  }
  for (const auto& [key, inner] : tree->Trees())
    out[std::string(key)] = Serialization::Json::GetJsonFromPropertyTree(*inner);
  return out;
}

}  // namespace Quorvex::Bridges
