#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "framework/core/property_tree.h"

namespace Quorvex::Serialization {

// Turns JSON text (UTF-8) into a PropertyTree: objects become trees of string properties and child
// trees, arrays become trees with HasSequentialLayout whose elements are keyed "0", "1", ...
class JsonParser {
 public:
  // Deepest nesting of objects and arrays accepted; deeper text is rejected instead of
  // exhausting the stack.
  static constexpr int kMaxDepth = 512;

  // Parses from the first character: empty or blank text gives an empty tree, otherwise the first
  // object or array is the result and text after its closing bracket is ignored. Throws
  // InvalidJsonFormatException; positions in messages are byte offsets.
  static std::unique_ptr<PropertyTree> ParseJsonToPropertyTree(std::string_view json);
  // Parses one level that starts right after the '{' or '[' at `start - 1`; `end` receives the
  // position of its closing bracket.
  static std::unique_ptr<PropertyTree> ParseJsonToPropertyTree(std::string_view json, std::size_t start,
                                                               std::size_t& end);

  // True for text matching the JSON number grammar (RFC 8259).
  static bool IsJsonNumber(std::string_view text);
};

}  // namespace Quorvex::Serialization
