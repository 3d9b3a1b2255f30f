/*
 * Fills C++ values from a parsed PropertyTree, picking the conversion at compile time from the
 * target's type. Read takes objects and arrays, while SetFromText takes single scalar texts
 * through FromText; records, maps and sequences split a tree's entries between the two and so
 * recurse to any nested level. Pointers go through ReadPointee, which can create a registered
 * derived type named in the tree and hand the tree to that type's readJson. A scalar text that
 * does not convert is logged and leaves an empty value, so the remaining fields are still read.
 */
#pragma once
// Reading values from a PropertyTree. Part of the JSON record mapping (json_mapping.h); not for use elsewhere.

#include <memory>
#include <string>
#include <string_view>

#include "framework/core/property_tree.h"
#include "framework/core/type_registry.h"
#include "framework/json/detail/json_scalars.h"
#include "framework/json/detail/json_traits.h"
#include "framework/logger/log.h"

namespace Quorvex::Serialization::detail {

// Declared ahead because ReadRecord and ReadPointee call it while it in turn calls them.
template <class T>
void Read(T& out, const PropertyTree& tree);

template <class T>
bool FromText(T& out, std::string_view text, JsonObjectType type) {
  if constexpr (IsOptional<T>::value) {
    // Converted into a local first, so `out` keeps its old value when the text does not fit.
    typename IsOptional<T>::Inner inner{};
    if (!FromText(inner, text, type)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (IsSmartPtr<T>::value) {
    using U = typename IsSmartPtr<T>::Inner;
    if constexpr (ScalarType<U>) {
      U inner{};
      if (!FromText(inner, text, type)) return false;
      out.reset(new U(std::move(inner)));
      return true;
    } else {
      // A pointer to a record, list or map cannot come from scalar text; SetFromText then logs it
      // and leaves the pointer null.
      return false;
    }
  } else if constexpr (ScalarType<T> && !std::is_same_v<T, std::string_view>) {
    return ScalarFromText(text, out, type);
  } else {
    return false;
  }
}

// Sets a member from a property's text: "null" gives the empty value; text that does not convert
// logs an error and also gives the empty value.
template <class T>
void SetFromText(T& member, std::string_view name, const PropertyValue& property) {
  const std::string_view text = property.Value();
  // Tested before any conversion, so an optional or pointer member ends up empty instead of
  // holding a converted "null".
  if (text == "null") {
    member = T{};
    return;
  }
  if (!FromText(member, text, property.ObjectType())) {
    Log::ErrorFormat("Can't parse and match type for field: {0} with value '{1}'", name, text);
    member = T{};
  }
}

template <class T>
void ReadRecord(T& out, const PropertyTree& tree) {
  // Entries by name rather than structured bindings: the lambdas use them (clang 14, which builds
  // the fuzz targets, cannot capture a structured binding).
  for (const auto& entry : tree.Properties()) {
    const PropertyValue& property = *entry.second;
    FindMember<T>(entry.first, [&](const auto& m) { SetFromText(out.*(m.pointer), m.name, property); });
  }
  for (const auto& entry : tree.Trees()) {
    const PropertyTree& subtree = *entry.second;
    FindMember<T>(entry.first, [&](const auto& m) { Read(out.*(m.pointer), subtree); });
  }
  // Runs after both loops, so the hook sees scalar and nested members already set.
  if constexpr (requires { out.OnAfterDeserialize(); }) out.OnAfterDeserialize();
}

// Reads the object a pointer refers to, honouring the tree's type tag.
template <class U, class P>
void ReadPointee(P& out, const PropertyTree& tree) {
  if constexpr (!ScalarType<U> && !TreeType<U>) {
    const PropertyValue* tagProperty = tree.GetProperty(EncodedTypeKey);
    if (tagProperty && !tagProperty->Value().empty()) {
      const TypeEntry* entry = TypeRegistry::FindByName(tagProperty->Value());
      if (entry && entry->create && entry->readJson) {
        void* object = entry->create();
        // The base subobject may lie at another address than the object, so readJson gets `object`
        // and the smart pointer gets `base`.
        void* base = entry->UpcastTo(typeid(U), object);
        if (base) {
          entry->readJson(object, tree);
          out.reset(static_cast<U*>(base));
          return;
        }
        // The created type does not convert to U: it is destroyed through its entry, since a void
        // pointer cannot be deleted, and the untagged path below takes over.
        entry->destroy(object);
      }
    }
  }
  // Without a usable tag there is no concrete type to create, so the pointer becomes null.
  if constexpr (std::is_abstract_v<U>) {
    out.reset();
  } else {
    auto object = std::make_unique<U>();
    Read(*object, tree);
    out.reset(object.release());
  }
}

template <class T>
void Read(T& out, const PropertyTree& tree) {
  if constexpr (IsOptional<T>::value) {
    typename IsOptional<T>::Inner inner{};
    Read(inner, tree);
    out = std::move(inner);
  } else if constexpr (IsSmartPtr<T>::value) {
    ReadPointee<typename IsSmartPtr<T>::Inner>(out, tree);
  } else if constexpr (TreeType<T>) {
    out.Update(tree);
    out.SetHasSequentialLayout(tree.HasSequentialLayout());
  } else if constexpr (CustomType<T>) {
    // Starting from a fresh T keeps values of an earlier read from surviving.
    out = T{};
    out.Deserialize(tree);
  } else if constexpr (IsMap<T>::value) {
    using K = typename IsMap<T>::Key;
    using V = typename IsMap<T>::Value;
    out.clear();
    for (const auto& [key, property] : tree.Properties()) {
      K k{};
      // Keys convert like values: one that does not fit becomes K{}, and entries whose keys
      // convert alike replace each other, the last one read winning.
      SetFromText(k, "key", PropertyValue(key));
      V value{};
      SetFromText(value, "value", *property);
      out.insert_or_assign(std::move(k), std::move(value));
    }
    for (const auto& [key, subtree] : tree.Trees()) {
      K k{};
      SetFromText(k, "key", PropertyValue(key));
      V value{};
      Read(value, *subtree);
      out.insert_or_assign(std::move(k), std::move(value));
    }
  } else if constexpr (DirectRecord<T>) {
    out = T{};
    ReadRecord(out, tree);
  } else if constexpr (IsSequence<T>::value) {
    using E = typename IsSequence<T>::Elem;
    out.clear();
    std::size_t count = 0;
    for (const auto& [key, property] : tree.Properties()) {
      E element{};
      // The name serves only the error message: a bad third scalar is reported as "array[2]".
      SetFromText(element, "array[" + std::to_string(count) + "]", *property);
      out.push_back(std::move(element));
      ++count;
    }
    for (const auto& [key, subtree] : tree.Trees()) {
      E element{};
      Read(element, *subtree);
      out.push_back(std::move(element));
      ++count;
    }
  } else if constexpr (IsStdArray<T>::value) {
    out = T{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Elements are looked up by index, the key the parser gives them. For two ints, [7] gives 7
      // and 0, and [7,8,9] gives 7 and 8.
      std::string key = std::to_string(i);
      if (const PropertyValue* property = tree.GetProperty(key))
        SetFromText(out[i], "", *property);
      else if (auto* subtree = tree.FindPropertyTree(key))
        Read(out[i], *subtree);
    }
  } else if constexpr (JsonRecordType<T>) {
    out = T{};
    ReadRecord(out, tree);
  } else {
    // A scalar member read from an object or array gets its empty value.
    out = T{};
  }
}

}  // namespace Quorvex::Serialization::detail
