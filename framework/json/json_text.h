#pragma once
// The text side of the JSON layer: escaping and writing a PropertyTree.

#include <string>
#include <string_view>

#include "framework/core/property_tree.h"

namespace Quorvex::Serialization {

// Appends the escaped body of a JSON string (no quotes) to `out`: \b \t \n \f \r, \" and \\,
// "\uXXXX" (lower-case hex) for the other control and invisible format characters; '/' and all
// other characters (non-ASCII included) unchanged.
void AppendEscaped(std::string& out, std::string_view text);
// Appends the compact text of a tree: scalars first, then child trees, each in insertion order.
void AppendTree(std::string& out, const PropertyTree& tree);

}  // namespace Quorvex::Serialization
