#pragma once
// The build's configuration property list ("Android/AndroidConfiguration"): a dictionary from
// text keys to values, each read through its text form (strings as they are, integers in decimal,
// reals as their shortest round-trip text, booleans "True"/"False", dates and data as their XML
// text). Nested arrays and dictionaries read as empty text.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Talvex::Zeph {

class ZephConfiguration {
 public:
  // The root dictionary of an XML or binary property list; none when the bytes are not a
  // property list or its root is not a dictionary.
  static std::optional<ZephConfiguration> Parse(std::string_view bytes);
  // Loads the resource "Android/AndroidConfiguration"; none when it is missing or unreadable.
  static std::optional<ZephConfiguration> Load();
  // Makes Load give `configuration` instead of the resource (tests; none: the resource again).
  static void UseForTests(std::optional<ZephConfiguration> configuration);

  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  // The value's text form; empty when the key is absent.
  std::string Text(const std::string& key) const;
  const std::map<std::string, std::string>& values() const { return values_; }

  ZephConfiguration() = default;
  explicit ZephConfiguration(std::map<std::string, std::string> values) : values_(std::move(values)) {}

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace Talvex::Zeph
