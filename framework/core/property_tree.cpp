/*
 * Stores, finds and merges configuration entries held in two vectors, one for properties and one
 * for child trees. Lookups turn a key into a code, an index shifted left by one with the low bit
 * set for trees, and path functions repeat that lookup for one component after another. Changes
 * keep a fixed order: check the key, alter the vector, bring the index in line, raise
 * ObjectChanged. Update differs in that it merges with events held back, notes which trees
 * changed, and raises their events afterwards.
 */
#include "framework/core/property_tree.h"

#include "framework/core/exceptions.h"
#include "framework/logger/log.h"

namespace Quorvex {

namespace {

// Only a view without data counts as null; "" has data and is an ordinary, empty key.
bool IsNullKey(std::string_view key) { return key.data() == nullptr; }

// Splits "a/b/c" into "a" and "b/c".
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
  // Without a separator the tail has null data, while "a/" gives an empty tail with data.
  // GetProperty with a default value tells the last component by that difference.
  auto pos = path.find(PropertyTree::ConfigTreeSeparatorChar);
  if (pos == std::string_view::npos) return {path, {}};
  return {path.substr(0, pos), path.substr(pos + 1)};
}

// Splits "a/b/c" into "a/b" and "c"; a key without a separator gets a path with null data, meaning
// the current tree.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  auto pos = path.rfind(PropertyTree::ConfigTreeSeparatorChar);
  if (pos == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, pos), path.substr(pos + 1)};
}

}  // namespace

// A code hashes as the key it stands for, so a lookup by string reaches the same bucket. The entry
// must therefore be in its vector before its code is inserted.
std::size_t PropertyTree::KeyHash::operator()(std::uint32_t code) const {
  return std::hash<std::string_view>{}(owner->KeyOf(code));
}

std::int64_t PropertyTree::Find(std::string_view key) const {
  // Once the index exists it alone answers, so a code missing from it would make its key look
  // absent.
  if (index_) {
    auto it = index_->find(key);
    return it == index_->end() ? -1 : static_cast<std::int64_t>(*it);
  }
  // Property 3 yields code 6 and tree 3 yields code 7; callers test the low bit and shift right to
  // get the index back.
  for (std::size_t i = 0; i < properties_.size(); ++i)
    if (properties_[i].first == key) return static_cast<std::int64_t>(i << 1);
  for (std::size_t i = 0; i < trees_.size(); ++i)
    if (trees_[i].first == key) return static_cast<std::int64_t>((i << 1) | 1u);
  // Reached only on a miss, so successful lookups in a large tree stay linear until the first
  // failed one. The index is built here even though the method is const.
  if (properties_.size() + trees_.size() > kIndexThreshold) {
    // Large trees (long arrays, big objects) get a hash index from now on.
    index_ = std::make_unique<std::unordered_set<std::uint32_t, KeyHash, KeyEq>>(
        properties_.size() + trees_.size(), KeyHash{this}, KeyEq{this});
    for (std::size_t i = 0; i < properties_.size(); ++i) index_->insert(static_cast<std::uint32_t>(i << 1));
    for (std::size_t i = 0; i < trees_.size(); ++i) index_->insert(static_cast<std::uint32_t>((i << 1) | 1u));
  }
  return -1;
}

void PropertyTree::IndexAdd(std::uint32_t code) {
  if (index_) index_->insert(code);
}

PropertyTree* PropertyTree::FindPropertyTree(std::string_view key) {
  return const_cast<PropertyTree*>(static_cast<const PropertyTree*>(this)->FindPropertyTree(key));
}

const PropertyTree* PropertyTree::FindPropertyTree(std::string_view key) const {
  const PropertyTree* tree = this;
  std::string_view rest = key;
  // An empty path ends at this tree, and "a/" resolves like "a" because the empty tail stops the
  // loop.
  while (!rest.empty()) {
    auto [first, tail] = SplitFirst(rest);
    auto code = tree->Find(first);
    if (code < 0 || (code & 1) == 0) return nullptr;
    tree = tree->trees_[static_cast<std::size_t>(code >> 1)].second.get();
    rest = tail;
  }
  return tree;
}

PropertyTree* PropertyTree::GetPropertyTree(std::string_view key) {
  return const_cast<PropertyTree*>(static_cast<const PropertyTree*>(this)->GetPropertyTree(key));
}

const PropertyTree* PropertyTree::GetPropertyTree(std::string_view key) const {
  // FindPropertyTree would take a null key for an empty path and return this tree, so it is caught
  // first. Throw can return, depending on the policy, hence the explicit null result.
  if (IsNullKey(key)) {
    Exceptions::Throw(ArgumentNullException("key"));
    return nullptr;
  }
  const PropertyTree* tree = FindPropertyTree(key);
  if (!tree) Log::WarningFormat("Requested path {0} cannot be resolved in property tree ", key);
  return tree;
}

PropertyTree::PropertyPtr PropertyTree::GetPropertyShared(std::string_view key) const {
  if (IsNullKey(key)) {
    Exceptions::Throw(ArgumentNullException("key"));
    return nullptr;
  }
  auto [path, name] = SplitLast(key);
  const PropertyTree* tree = path.data() ? FindPropertyTree(path) : this;
  if (!tree) return nullptr;
  auto code = tree->Find(name);
  // An odd code means the last component names a subtree, which is not a property.
  if (code < 0 || (code & 1) != 0) return nullptr;
  return tree->properties_[static_cast<std::size_t>(code >> 1)].second;
}

// The temporary shared pointer ends here, so the raw pointer is valid only while the tree or
// another holder keeps the value.
PropertyValue* PropertyTree::GetProperty(std::string_view key) const { return GetPropertyShared(key).get(); }

PropertyTree::PropertyPtr PropertyTree::GetProperty(std::string_view key, std::string_view defaultValue) {
  if (IsNullKey(key)) {
    Exceptions::Throw(ArgumentNullException("key"));
    return nullptr;
  }
  PropertyTree* tree = this;
  std::string_view rest = key;
  for (;;) {
    auto [first, tail] = SplitFirst(rest);
    // A null tail means `rest` is the last component. For "a/b/c" the loop enters or creates "a"
    // and "b" and stops with "c".
    if (tail.data() == nullptr) break;
    auto code = tree->Find(first);
    if (code >= 0 && (code & 1) != 0) {
      tree = tree->trees_[static_cast<std::size_t>(code >> 1)].second.get();
    } else {
      // This is refused when a property already has the key; if Throw returned, the result is
      // null, though trees added for earlier components stay.
      PropertyTree* added = tree->AddPropertyTree(first);
      if (!added) return nullptr;
      tree = added;
    }
    rest = tail;
  }
  auto code = tree->Find(rest);
  if (code >= 0 && (code & 1) == 0) return tree->properties_[static_cast<std::size_t>(code >> 1)].second;
  auto value = std::make_shared<PropertyValue>(std::string(defaultValue));
  // If a subtree holds the name, AddProperty refuses it and the lookup below returns null,
  // provided Throw returned.
  tree->AddProperty(rest, value);
  return tree->GetPropertyShared(rest);
}

bool PropertyTree::ContainsKey(std::string_view key) const { return Find(key) >= 0; }
bool PropertyTree::ContainsPropertyKey(std::string_view key) const {
  auto c = Find(key);
  return c >= 0 && (c & 1) == 0;
}
bool PropertyTree::ContainsPropertyTreeKey(std::string_view key) const {
  auto c = Find(key);
  return c >= 0 && (c & 1) != 0;
}

// Properties and child trees share one set of keys, so either kind blocks the other. Callers must
// stop on false, since Throw may have returned instead of throwing.
bool PropertyTree::CheckNewKey(std::string_view key, bool forTree) {
  if (IsNullKey(key)) {
    Exceptions::Throw(ArgumentNullException("key"));
    return false;
  }
  if (Find(key) >= 0) {
    if (forTree)
      Exceptions::Throw(ArgumentException("A property tree with the same key '" + std::string(key) +
                                          "' already exists in the property tree."));
    else
      Exceptions::Throw(ArgumentException(
          "A property with the same key '" + std::string(key) +
          "' already exists in the property tree. Consider using AddOrUpdateProperty method if you want "
          "different behaviour."));
    return false;
  }
  return true;
}

void PropertyTree::AddProperty(std::string_view key, PropertyPtr value) {
  if (!CheckNewKey(key, false)) return;
  // A null pointer becomes an empty string property, so entries added here can be dereferenced
  // without a check.
  if (!value) value = std::make_shared<PropertyValue>();
  properties_.emplace_back(std::string(key), std::move(value));
  IndexAdd(static_cast<std::uint32_t>((properties_.size() - 1) << 1));
  Changed();
}

void PropertyTree::AddProperty(std::string_view key, std::string value) {
  AddProperty(key, std::make_shared<PropertyValue>(std::move(value)));
}

void PropertyTree::AddOrUpdateProperty(std::string_view key, std::string value) {
  AddOrUpdateProperty(key, PropertyValue(std::move(value)));
}

void PropertyTree::AddOrUpdateProperty(std::string_view key, const PropertyValue& value) {
  if (IsNullKey(key)) {
    Exceptions::Throw(ArgumentNullException("key"));
    return;
  }
  auto code = Find(key);
  if (code >= 0 && (code & 1) == 0) {
    auto& existing = *properties_[static_cast<std::size_t>(code >> 1)].second;
    // Compared before Assign overwrites the old text and kind; Assign itself notifies the value's
    // subscribers ahead of the tree's.
    bool differs = existing.Value() != value.Value() || existing.ObjectType() != value.ObjectType();
    existing.Assign(value);
    if (differs) Changed();
    return;
  }
  // Both an absent key and one held by a subtree get here; AddProperty refuses the second, so an
  // update never replaces a subtree.
  auto copy = std::make_shared<PropertyValue>(value.Value(), value.ObjectType());
  if (value.EnquoteValue() != copy->EnquoteValue()) copy = std::make_shared<PropertyValue>(value.Value());
  AddProperty(key, std::move(copy));
}

bool PropertyTree::RemoveProperty(std::string_view key) {
  auto code = Find(key);
  if (code < 0 || (code & 1) != 0) return false;
  properties_.erase(properties_.begin() + (code >> 1));
  // Erasing moves later entries down, for example from code 6 to 4, so the stored codes no longer
  // fit. A later miss rebuilds the index if the tree is still large enough.
  DropIndex();
  Changed();
  return true;
}

PropertyTree* PropertyTree::AddPropertyTree(std::string_view key, std::unique_ptr<PropertyTree> tree) {
  if (!CheckNewKey(key, true)) return nullptr;
  if (!tree) tree = std::make_unique<PropertyTree>();
  trees_.emplace_back(std::string(key), std::move(tree));
  IndexAdd(static_cast<std::uint32_t>(((trees_.size() - 1) << 1) | 1u));
  Changed();
  return trees_.back().second.get();
}

bool PropertyTree::RemovePropertyTree(std::string_view key) {
  auto code = Find(key);
  if (code < 0 || (code & 1) == 0) return false;
  trees_.erase(trees_.begin() + (code >> 1));
  DropIndex();
  Changed();
  return true;
}

void PropertyTree::AppendPropertyUnchecked(std::string key, PropertyPtr value) {
  // Long arrays grow by four rather than two: fewer moves of the entries already read.
  if (properties_.size() == properties_.capacity() && properties_.size() >= 4096)
    properties_.reserve(properties_.size() * 4);
  // Neither key nor pointer is checked. A linear search would never reach a second entry with the
  // same key, and Clone dereferences every value.
  properties_.emplace_back(std::move(key), std::move(value));
  IndexAdd(static_cast<std::uint32_t>((properties_.size() - 1) << 1));
}

PropertyTree* PropertyTree::AppendTreeUnchecked(std::string key, std::unique_ptr<PropertyTree> tree) {
  trees_.emplace_back(std::move(key), std::move(tree));
  IndexAdd(static_cast<std::uint32_t>(((trees_.size() - 1) << 1) | 1u));
  return trees_.back().second.get();
}

namespace {

// A copy of a patch's value for this tree: a JSON scalar keeps its kind, a plain string stays one.
std::shared_ptr<PropertyValue> CopyOf(const PropertyValue& value) {
  // Makes a new object in either case, so two trees never share a value or its subscribers.
  return value.EnquoteValue() == (value.ObjectType() == Serialization::JsonObjectType::String)
             ? std::make_shared<PropertyValue>(value.Value(), value.ObjectType())
             : std::make_shared<PropertyValue>(value.Value());
}

}  // namespace

// Takes the key whole, unlike FindPropertyTree, so a key that itself contains '/' can still be
// followed.
PropertyTree* PropertyTree::ChildTree(std::string_view key) {
  auto code = Find(key);
  if (code < 0 || (code & 1) == 0) return nullptr;
  return trees_[static_cast<std::size_t>(code >> 1)].second.get();
}

void PropertyTree::Update(const PropertyTree& patch) {
  std::vector<std::string> path;
  std::vector<ChangedTree> changed;
  // A patch {"a":{"y":3}} that alters "y" records "a" first and then this tree, which is the order
  // the events follow.
  MergeFrom(patch, path, changed);
  RaiseChanged(changed);
}

bool PropertyTree::MergeFrom(const PropertyTree& patch, std::vector<std::string>& path,
                             std::vector<ChangedTree>& changed) {
  // Adds and removals below raise nothing: the events come once the whole merge is done.
  ++suspended_;
  bool any = false;
  for (const auto& [key, value] : patch.properties_) {
    auto code = Find(key);
    if (code >= 0 && (code & 1) != 0) {
      // A scalar replaces an object or array of the same key.
      RemovePropertyTree(key);
      code = -1;
    }
    if (code >= 0) {
      auto& existing = *properties_[static_cast<std::size_t>(code >> 1)].second;
      if (existing.Value() != value->Value() || existing.ObjectType() != value->ObjectType() ||
          existing.EnquoteValue() != value->EnquoteValue())
        any = true;
      // Only ObjectChanged is held back: a changed text raises ValueChanged right here, in the
      // middle of the merge.
      existing.Assign(*value);
    } else {
      AddProperty(key, CopyOf(*value));
      any = true;
    }
  }
  for (const auto& [key, subtree] : patch.trees_) {
    auto code = Find(key);
    if (code >= 0 && (code & 1) == 0) {
      RemoveProperty(key);
      code = -1;
    }
    if (code >= 0 && !subtree->HasSequentialLayout()) {
      PropertyTree& existing = *trees_[static_cast<std::size_t>(code >> 1)].second;
      if (!existing.HasSequentialLayout()) {
        // The path must match the nesting while the inner merge runs, because it is copied into
        // the record of each changed tree.
        path.push_back(key);
        if (existing.MergeFrom(*subtree, path, changed)) any = true;
        path.pop_back();
        continue;
      }
    }
    // Arrays are replaced whole (merging element-wise would keep stale trailing elements), and so
    // is an array that an object replaces.
    if (code >= 0) RemovePropertyTree(key);
    // The patch stays untouched and keeps its own trees, hence the clone. This counts as a change
    // even when an array is replaced by an equal one.
    AddPropertyTree(key, subtree->Clone());
    any = true;
  }
  --suspended_;
  // Added after the recursion above, which puts inner trees ahead of the tree that holds them.
  if (any) changed.push_back({path, this});
  return any;
}

void PropertyTree::RaiseChanged(const std::vector<ChangedTree>& changed) {
  for (const auto& entry : changed) {
    PropertyTree* tree = this;
    for (const auto& key : entry.path) {
      tree = tree->ChildTree(key);
      if (!tree) break;
    }
    // The recorded pointer may belong to a tree that a handler has destroyed, so it is only
    // compared; the event goes through the tree found by walking the path again.
    if (tree == entry.tree) tree->Changed();
  }
}

std::unique_ptr<PropertyTree> PropertyTree::Clone() const {
  auto copy = std::make_unique<PropertyTree>();
  // Without the flag a copied array would pass for an object, and later patches would merge into
  // it instead of replacing it.
  copy->sequential_ = sequential_;
  copy->properties_.reserve(properties_.size());
  for (const auto& [key, value] : properties_) copy->AppendPropertyUnchecked(key, CopyOf(*value));
  for (const auto& [key, tree] : trees_) copy->AppendTreeUnchecked(key, tree->Clone());
  return copy;
}

}  // namespace Quorvex
