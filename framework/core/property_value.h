#pragma once
// A change-notifying string value held by a PropertyTree, with the JSON kind it was read as.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/change_event.h"
#include "framework/json/json_object_type.h"

namespace Quorvex {

namespace detail {
class TreeArena;
}

class PropertyValue {
 public:
  using JsonObjectType = Serialization::JsonObjectType;

  // A plain string property: written to JSON as a quoted, escaped string.
  explicit PropertyValue(std::string_view value = {}) { Own(value); }
  // A JSON scalar: quoted on writing only when `objectType` is String.
  PropertyValue(std::string_view value, JsonObjectType objectType)
      : objectType_(static_cast<std::uint8_t>(objectType)),
        enquoteValue_(objectType == JsonObjectType::String) {
    Own(value);
  }
  ~PropertyValue() { delete extra_; }
  PropertyValue(const PropertyValue&) = delete;
  PropertyValue& operator=(const PropertyValue&) = delete;

  // The text; valid while the value lives and until it is changed.
  std::string_view Value() const { return {data_, size_}; }
  // Replaces the text and raises ValueChanged when it differs.
  void SetValue(std::string value);
  JsonObjectType ObjectType() const { return static_cast<JsonObjectType>(objectType_); }
  bool EnquoteValue() const { return enquoteValue_; }
  // Copies text and JSON kind from another value (raising ValueChanged when the text differs).
  void Assign(const PropertyValue& other) {
    objectType_ = other.objectType_;
    enquoteValue_ = other.enquoteValue_;
    SetValue(std::string(other.Value()));
  }

  // Raised with the new text after SetValue changed it.
  ChangeEvent<const std::string&>& ValueChanged() { return TakeExtra().changed; }

  // For the JSON parser: a value made in a document's arena (memory from
  // TreeArena::AllocateValue) whose text `text` is already in that arena.
  struct InArena {};
  PropertyValue(InArena, std::string_view text, JsonObjectType objectType) noexcept
      : data_(text.data()),
        size_(static_cast<std::uint32_t>(text.size())),
        objectType_(static_cast<std::uint8_t>(objectType)),
        enquoteValue_(objectType == JsonObjectType::String),
        inArena_(true) {}
  bool IsInArena() const { return inArena_; }

 private:
  // What a value owns once it has its own text or a handler: most values (every parsed scalar)
  // never do, and stay a view of their document's memory.
  struct Extra {
    std::string text;
    ChangeEvent<const std::string&> changed;
  };
  Extra& TakeExtra();
  void Own(std::string_view value) {
    if (value.empty()) return;
    TakeExtra().text.assign(value);
    data_ = extra_->text.data();
    size_ = static_cast<std::uint32_t>(extra_->text.size());
  }

  const char* data_ = "";
  std::uint32_t size_ = 0;
  std::uint8_t objectType_ = static_cast<std::uint8_t>(JsonObjectType::String);
  bool enquoteValue_ = true;
  bool inArena_ = false;
  Extra* extra_ = nullptr;
};

}  // namespace Quorvex
