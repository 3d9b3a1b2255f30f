#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

// HTTP header fields in the order received; names compare without regard to case.
class Headers {
 public:
  using Field = std::pair<std::string, std::string>;
  Headers() = default;
  Headers(std::initializer_list<Field> fields) : fields_(fields) {}

  void Add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  // Replaces every field of that name with one.
  void Set(std::string name, std::string value);
  // The value of the last field of that name.
  std::optional<std::string> Get(std::string_view name) const;
  bool Contains(std::string_view name) const { return Get(name).has_value(); }
  void Clear() { fields_.clear(); }
  const std::vector<Field>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }

  static bool NamesEqual(std::string_view a, std::string_view b);

 private:
  std::vector<Field> fields_;
};

// The media type of a Content-Type value, lower case, without parameters or white space:
// "Text/HTML; charset=utf-8" gives "text/html".
std::string MediaType(std::string_view contentType);

}  // namespace engine::net
