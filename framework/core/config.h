#pragma once
// The loaded configuration: a PropertyTree with typed nodes read from its subtrees and cached.
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/core/config_node.h"
#include "framework/core/exceptions.h"
#include "framework/core/property_tree.h"
#include "framework/json/json.h"
#include "framework/logger/log.h"

namespace Quorvex {

class Config : public PropertyTree {
 public:
  Config() = default;
  // Takes over the content of a parsed tree.
  explicit Config(const PropertyTree& tree) { PropertyTree::Update(tree); }

  // The node of type T read from the subtree at `key`; the same object while it is alive. Never
  // null: a missing subtree or a failed read gives a default T (logged, and cached too).
  template <class T>
  std::shared_ptr<T> GetDeserializedPropertyTree(std::string_view key) {
    CacheKey cacheKey{std::string(key), typeid(T)};
    if (auto it = nodes_.find(cacheKey); it != nodes_.end())
      if (auto alive = it->second.lock()) return std::static_pointer_cast<T>(alive);
    const PropertyTree* subtree = FindPropertyTree(key);
    if (!subtree) {
      Log::WarningFormat("Could not find property tree data under {0}. Defaulting values!", key);
      return Default<T>(cacheKey);
    }
    try {
      auto node = std::make_shared<T>(Serialization::Json::DeserializeFromPropertyTree<T>(*subtree));
      nodes_[cacheKey] = node;
      if constexpr (std::is_base_of_v<ConfigNode, T>) handedOut_.push_back(node);
      return node;
    } catch (const std::exception& e) {
      Log::ErrorFormat("Error while deserializing config for key {0}:\n{1}\n{2}\n{3}. Defaulting values", key,
                       ExceptionTypeName(e), e.what(), "(no stack trace)");
      return Default<T>(cacheKey);
    }
  }
  // The node of a type by its own key (T::kKey).
  template <class T>
  std::shared_ptr<T> GetConfigNode() {
    return GetDeserializedPropertyTree<T>(T::kKey);
  }
  // Reading a subtree into a container of generic values is not supported (as Json's
  // GetContainerFromJson is not): reported through Exceptions::Throw as NotSupportedException;
  // null when that does not throw.
  std::shared_ptr<PropertyTree> GetDeserializedContainer(std::string_view key);
  // Merges a patch in; nodes read before are marked out of date and read afresh next time,
  // including by the handlers of the change events that the merge raises.
  void Update(const PropertyTree& patch);

 private:
  using CacheKey = std::pair<std::string, std::type_index>;
  template <class T>
  std::shared_ptr<T> Default(const CacheKey& cacheKey) {
    if (auto it = defaults_.find(cacheKey); it != defaults_.end())
      if (auto alive = it->second.lock()) return std::static_pointer_cast<T>(alive);
    auto node = std::make_shared<T>();
    defaults_[cacheKey] = node;
    if constexpr (std::is_base_of_v<ConfigNode, T>) handedOut_.push_back(node);
    return node;
  }

  std::map<CacheKey, std::weak_ptr<void>> nodes_;
  std::map<CacheKey, std::weak_ptr<void>> defaults_;
  std::vector<std::weak_ptr<ConfigNode>> handedOut_;
};

}  // namespace Quorvex
