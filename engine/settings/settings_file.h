#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The text of the stored settings' file: one JSON object of three sections by type,
//   {"ints": {"k": 1}, "floats": {"k": 0.5}, "strings": {"k": "v"}}
// with the keys of each section in order. The reader takes exactly what the writer produces (and
// the same with other spacing), so a damaged file is refused whole rather than half-read.
struct SettingsFile {
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value>;

  // The values in `text`, or nothing when it is not such a file: cut short, a value of the wrong
  // type for its section, a number out of range, a value in an unknown section, anything after it.
  static std::optional<Values> Parse(std::string_view text);
  // The file's text for `values`; Parse gives them back. A non-finite float is written as 0.
  static std::string Serialize(const Values& values);
};

}  // namespace engine
