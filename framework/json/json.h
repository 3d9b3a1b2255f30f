#pragma once
// Json: the framework's JSON text format. Text <-> PropertyTree, records -> text, trees -> records.
// All text is compact (no white space); records declare their members with json_record.h.

#include <memory>
#include <string>
#include <string_view>

#include "framework/core/exceptions.h"
#include "framework/core/property_tree.h"
#include "framework/json/invalid_json_format_exception.h"
#include "framework/json/json_mapping.h"
#include "framework/json/json_parser.h"
#include "framework/json/json_record.h"
#include "framework/json/json_text.h"

namespace Quorvex::Serialization {

class Json {
 public:
  // The JSON text of a value (compact; `prettyPrint` is accepted and ignored).
  template <class T>
  static std::string SerializeToString(const T& value, bool prettyPrint = false) {
    (void)prettyPrint;
    std::string out;
    detail::Write(out, value, nullptr, false);
    return out;
  }
  // The text of a value parsed back into a tree.
  template <class T>
  static std::unique_ptr<PropertyTree> SerializeToPropertyTree(const T& value) {
    return GetPropertyTreeFromJson(SerializeToString(value));
  }
  // Parses text from its first character; throws InvalidJsonFormatException.
  static std::unique_ptr<PropertyTree> GetPropertyTreeFromJson(std::string_view input) {
    return JsonParser::ParseJsonToPropertyTree(input);
  }
  // The compact text of a tree.
  static std::string GetJsonFromPropertyTree(const PropertyTree& propertyTree) {
    std::string out;
    AppendTree(out, propertyTree);
    return out;
  }
  // Parses and reads a T; throws InvalidJsonFormatException for text that is not JSON.
  template <class T>
  static T DeserializeFromString(std::string_view input) {
    auto tree = GetPropertyTreeFromJson(input);
    return DeserializeFromPropertyTree<T>(tree.get());
  }
  // Reads a T from a tree: members absent from the tree keep T's defaults, unknown names are
  // ignored. A null tree is reported through Exceptions::Throw and gives a default T.
  template <class T>
  static T DeserializeFromPropertyTree(const PropertyTree* propertyTree) {
    T value{};
    if (!propertyTree) {
      Exceptions::Throw(ArgumentNullException("propertyTree", "Property tree cannot be null"));
      return value;
    }
    detail::Read(value, *propertyTree);
    return value;
  }
  template <class T>
  static T DeserializeFromPropertyTree(const PropertyTree& propertyTree) {
    return DeserializeFromPropertyTree<T>(&propertyTree);
  }
  // Converts a scalar text of the given JSON kind to T; false when it does not fit. A kind
  // outside 0-5 is reported through Exceptions::Throw.
  template <class T>
  static bool TryParseValueType(std::string_view text, T& value, JsonObjectType jsonObjectType) {
    auto kind = static_cast<std::int32_t>(jsonObjectType);
    if (kind < 0 || kind > 5) {
      Exceptions::Throw(ArgumentOutOfRangeException("jsonObjectType", "Unsupported JsonObjectType"));
      return false;
    }
    return detail::FromText(value, text, jsonObjectType);
  }

  // `val` between two quotation marks, nothing escaped.
  static std::string Enquote(std::string_view val) {
    std::string out;
    out.reserve(val.size() + 2);
    out += '"';
    out += val;
    out += '"';
    return out;
  }
  // The escaped body of a JSON string.
  static std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    AppendEscaped(out, text);
    return out;
  }
  // Not supported: always reported as NotSupportedException.
  static void GetContainerFromJson(std::string_view input);
};

}  // namespace Quorvex::Serialization
