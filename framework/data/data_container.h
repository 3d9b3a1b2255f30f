#pragma once
// The text of a data container file: one JSON object of integers by key,
//   {
//     "consent_status_Analytics": 1
//   }

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvex::Data {

// A container file's values. None for text that is not a JSON object; members that are not
// 32-bit integers are left out, each named in *problems.
std::optional<std::map<std::string, int>> ParseContainer(std::string_view text,
                                                         std::vector<std::string>* problems = nullptr);
// The text ParseContainer reads back as `values`.
std::string FormatContainer(const std::map<std::string, int>& values);

}  // namespace Quorvex::Data
