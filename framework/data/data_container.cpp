/*
 * Converts between a flat JSON object of integers and a sorted map. Parsing fails at two levels:
 * text that is not an object yields nullopt, while a member that is not an integer is only
 * reported and left out. Formatting writes the map back as indented JSON in key order.
 */
#include "framework/data/data_container.h"

#include <charconv>

#include "framework/core/property_tree.h"
#include "framework/json/json_parser.h"
#include "framework/json/json_text.h"

namespace Quorvex::Data {

std::optional<std::map<std::string, int>> ParseContainer(std::string_view text,
                                                         std::vector<std::string>* problems) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{') return std::nullopt;
  std::unique_ptr<PropertyTree> tree;
  try {
    tree = Serialization::JsonParser::ParseJsonToPropertyTree(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!tree || tree->HasSequentialLayout()) return std::nullopt;
  std::map<std::string, int> values;
  for (const auto& [key, property] : tree->Properties()) {
    const std::string_view v = property->Value();
    int number = 0;
    // Stops at the first character it cannot use, so 1.5 leaves `end` at the dot and is refused; a
    // number too large for int sets `error`.
    auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
    if (property->ObjectType() != Serialization::JsonObjectType::Number || error != std::errc() ||
        end != v.data() + v.size()) {
      if (problems) problems->push_back("'" + std::string(key) + "' is not an integer");
      continue;
    }
    values[std::string(key)] = number;
  }
  // Nested objects and arrays are held apart from the scalars, so their problems come after all of
  // those.
  for (const auto& [key, subtree] : tree->Trees())
    if (problems) problems->push_back("'" + std::string(key) + "' is not an integer");
  return values;
}

std::string FormatContainer(const std::map<std::string, int>& values) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : values) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += '"';
    Serialization::AppendEscaped(out, key);
    out += "\": " + std::to_string(value);
  }
  // `first` is still true for an empty map, which gives "{}" on one line.
  out += first ? "}\n" : "\n}\n";
  return out;
}

}  // namespace Quorvex::Data
