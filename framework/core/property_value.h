#pragma once
// A change-notifying string value held by a PropertyTree, with the JSON kind it was read as.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "framework/core/change_event.h"
#include "framework/json/json_object_type.h"

namespace Quorvex {

class PropertyValue {
 public:
  using JsonObjectType = Serialization::JsonObjectType;

  // A plain string property: written to JSON as a quoted, escaped string.
  explicit PropertyValue(std::string value = {}) : value_(std::move(value)) {}
  // A JSON scalar: quoted on writing only when `objectType` is String.
  PropertyValue(std::string value, JsonObjectType objectType)
      : value_(std::move(value)),
        objectType_(objectType),
        enquoteValue_(objectType == JsonObjectType::String) {}
  // The same, its text copied straight from `value` (the parser's view of the document).
  PropertyValue(std::in_place_t, std::string_view value, JsonObjectType objectType)
      : value_(value), objectType_(objectType), enquoteValue_(objectType == JsonObjectType::String) {}
  ~PropertyValue() = default;
  PropertyValue(const PropertyValue&) = delete;
  PropertyValue& operator=(const PropertyValue&) = delete;

  const std::string& Value() const { return value_; }
  // Replaces the text and raises ValueChanged when it differs.
  void SetValue(std::string value) {
    if (value == value_) return;
    value_ = std::move(value);
    if (valueChanged_) valueChanged_->Raise(value_);
  }
  JsonObjectType ObjectType() const { return objectType_; }
  bool EnquoteValue() const { return enquoteValue_; }
  // Copies text and JSON kind from another value (raising ValueChanged when the text differs).
  void Assign(const PropertyValue& other) {
    objectType_ = other.objectType_;
    enquoteValue_ = other.enquoteValue_;
    SetValue(other.value_);
  }

  // Raised with the new text after SetValue changed it.
  ChangeEvent<const std::string&>& ValueChanged() {
    if (!valueChanged_) valueChanged_ = std::make_unique<ChangeEvent<const std::string&>>();
    return *valueChanged_;
  }

 private:
  // Made on first subscription: most values (every parsed scalar) never get a handler.
  std::unique_ptr<ChangeEvent<const std::string&>> valueChanged_;
  std::string value_;
  JsonObjectType objectType_ = JsonObjectType::String;
  bool enquoteValue_ = true;
};

}  // namespace Quorvex
