#pragma once
// The configuration tree: string properties and child trees, both kept in insertion order, addressed
// by '/'-separated paths. JSON objects and arrays are read into and written from this form.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/core/change_event.h"
#include "framework/core/detail/tree_arena.h"
#include "framework/core/property_value.h"

namespace Quorvex {

// An entry's handle to its value: a value of the tree's document arena, or a shared one (added
// by code). Copying it does not keep the value alive; GetPropertyShared gives a pointer that does.
class PropertyRef {
 public:
  PropertyRef() = default;
  PropertyValue* get() const {
    return (bits_ & 1u) ? reinterpret_cast<std::shared_ptr<PropertyValue>*>(bits_ - 1)->get()
                        : reinterpret_cast<PropertyValue*>(bits_);
  }
  PropertyValue* operator->() const { return get(); }
  PropertyValue& operator*() const { return *get(); }
  explicit operator bool() const { return bits_ != 0; }

 private:
  friend class PropertyTree;
  // A PropertyValue* in an arena, or the address of a heap shared pointer with the low bit set.
  std::uintptr_t bits_ = 0;
};

class PropertyTree {
 public:
  // ObjectChanged's type: a change event that tells the tree's document when it gets a handler
  // (a document whose subtrees own nothing is let go without visiting them).
  class TreeChangedEvent : public ChangeEvent<> {
   public:
    int Subscribe(std::function<void()> handler) {
      if (arena_) arena_->MarkTreesOwn();
      return ChangeEvent<>::Subscribe(std::move(handler));
    }

   private:
    friend class PropertyTree;
    detail::TreeArena* arena_ = nullptr;
  };

  static constexpr char ConfigTreeSeparatorChar = '/';
  using PropertyPtr = std::shared_ptr<PropertyValue>;
  // Owns a child tree: deletes a heap tree, only destroys one made in its document's arena.
  struct TreeDeleter {
    void operator()(PropertyTree* tree) const noexcept;
  };
  using TreePtr = std::unique_ptr<PropertyTree, TreeDeleter>;
  // Keys are views of memory the tree owns (its document's arena, or its own for trees built in
  // code); they stay valid while the entry is in the tree.
  using PropertyEntry = std::pair<std::string_view, PropertyRef>;
  using TreeEntry = std::pair<std::string_view, TreePtr>;
  using PropertyList = std::vector<PropertyEntry, detail::ArenaAllocator<PropertyEntry>>;
  using TreeList = std::vector<TreeEntry, detail::ArenaAllocator<TreeEntry>>;

  PropertyTree() = default;
  virtual ~PropertyTree();
  PropertyTree(const PropertyTree&) = delete;
  PropertyTree& operator=(const PropertyTree&) = delete;

  // True for trees read from JSON arrays (elements keyed "0", "1", ...).
  bool HasSequentialLayout() const { return sequential_; }
  void SetHasSequentialLayout(bool value) { sequential_ = value; }

  // The subtree at a path; logs a warning and returns null when the path does not resolve.
  // An empty path is this tree.
  PropertyTree* GetPropertyTree(std::string_view key);
  const PropertyTree* GetPropertyTree(std::string_view key) const;
  // The subtree at a path, or null, without the warning.
  PropertyTree* FindPropertyTree(std::string_view key);
  const PropertyTree* FindPropertyTree(std::string_view key) const;
  // The property at a path (last component names the property), or null. A null key (a
  // default-constructed string_view) is reported through Exceptions::Throw. The pointer is valid
  // while the property is in the tree.
  PropertyValue* GetProperty(std::string_view key) const;
  // The same as a shared pointer, which keeps the value usable after the tree is gone.
  PropertyPtr GetPropertyShared(std::string_view key) const;
  // The property at a path, creating the missing trees and the property with `defaultValue`.
  PropertyPtr GetProperty(std::string_view key, std::string_view defaultValue);

  // Direct keys of this tree (no path resolution).
  bool ContainsKey(std::string_view key) const;
  bool ContainsPropertyKey(std::string_view key) const;
  bool ContainsPropertyTreeKey(std::string_view key) const;

  // Adds a property under a new direct key; a key in use or a null key is reported through
  // Exceptions::Throw (nothing is added then).
  void AddProperty(std::string_view key, PropertyPtr value);
  void AddProperty(std::string_view key, std::string_view value);
  // Adds the property or replaces the text (and JSON kind) of the existing one in place.
  void AddOrUpdateProperty(std::string_view key, std::string_view value);
  void AddOrUpdateProperty(std::string_view key, const PropertyValue& value);
  bool RemoveProperty(std::string_view key);
  // Adds a child tree under a new direct key and returns it (null when refused, see AddProperty).
  PropertyTree* AddPropertyTree(std::string_view key, std::unique_ptr<PropertyTree> tree);
  PropertyTree* AddPropertyTree(std::string_view key) {
    return AddPropertyTree(key, std::make_unique<PropertyTree>());
  }
  bool RemovePropertyTree(std::string_view key);
  // Merges `patch` in: its properties are added or updated, its objects merged recursively, its
  // arrays replace the arrays of the same key (a scalar and a tree replace each other). Once the
  // whole merge is done, raises ObjectChanged on every tree whose content changed, inner trees
  // before the trees that hold them (this one last); a tree a handler removed meanwhile is skipped.
  void Update(const PropertyTree& patch);

  const PropertyList& Properties() const { return properties_; }
  const TreeList& Trees() const { return trees_; }
  bool Empty() const { return properties_.empty() && trees_.empty(); }
  // A deep copy (values copied, handlers not).
  std::unique_ptr<PropertyTree> Clone() const;

  // Raised after changes made through this tree's own operations unless events are suspended.
  TreeChangedEvent ObjectChanged;
  void SuspendEvents() { ++suspended_; }
  void ResumeEvents() {
    if (suspended_ > 0) --suspended_;
  }

  // For the JSON parser: an entry for a value made in the document's arena.
  static PropertyRef InArena(PropertyValue* value) {
    PropertyRef ref;
    ref.bits_ = reinterpret_cast<std::uintptr_t>(value);
    return ref;
  }
  // For the JSON parser: moves a whole level's entries in (keys and values in the document's
  // arena), its lists sized exactly. The parser has checked that the keys are new
  // (RefuseDuplicateKey); no events.
  void AdoptEntries(std::span<PropertyEntry> properties, std::span<TreeEntry> trees);
  // The same for lists that hold exactly the level's entries: they are taken over whole when
  // they are not much larger than needed.
  void AdoptEntries(PropertyList&& properties, TreeList&& trees);
  // For the JSON parser: an empty tree made in a document's arena, and the document's root
  // taking over the creator's reference to the arena.
  static TreePtr MakeInArena(detail::TreeArena& arena);
  void HoldArena(detail::TreeArena* arena) {
    hold_.arena = arena;
    arena_ = arena;
    ObjectChanged.arena_ = arena;
  }
  // Reports a key already in use as AddProperty (forTree false) or AddPropertyTree do: through
  // Exceptions::Throw, so it returns when that only logs.
  static void RefuseDuplicateKey(std::string_view key, bool forTree);

 protected:
  // A tree changed by a merge, with its path of direct keys from the tree the merge started at.
  struct ChangedTree {
    std::vector<std::string> path;
    PropertyTree* tree;
  };
  // The merge of Update without its events: appends each changed tree (inner ones first, this
  // one last) and returns whether anything changed.
  bool MergeFrom(const PropertyTree& patch, std::vector<std::string>& path,
                 std::vector<ChangedTree>& changed);
  // Raises ObjectChanged on every tree of `changed` still found at its path under this one.
  void RaiseChanged(const std::vector<ChangedTree>& changed);

 private:
  // Key index: codes are (index << 1) | isTree; built once a tree grows past kIndexThreshold.
  struct KeyHash {
    const PropertyTree* owner;
    using is_transparent = void;
    std::size_t operator()(std::uint32_t code) const;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct KeyEq {
    const PropertyTree* owner;
    using is_transparent = void;
    bool operator()(std::uint32_t a, std::uint32_t b) const { return a == b; }
    bool operator()(std::string_view k, std::uint32_t c) const { return owner->KeyOf(c) == k; }
    bool operator()(std::uint32_t c, std::string_view k) const { return owner->KeyOf(c) == k; }
  };
  static constexpr std::size_t kIndexThreshold = 16;

  std::string_view KeyOf(std::uint32_t code) const {
    return (code & 1u) ? trees_[code >> 1].first : properties_[code >> 1].first;
  }
  // -1 when absent; otherwise the code.
  std::int64_t Find(std::string_view key) const;
  void IndexAdd(std::uint32_t code);
  void DropIndex() { index_.reset(); }
  void Changed() {
    if (suspended_ == 0) ObjectChanged.Raise();
  }
  bool CheckNewKey(std::string_view key, bool forTree);
  PropertyTree* ChildTree(std::string_view key);
  // A key's text kept by this tree: in its arena, or on the heap for a tree built in code.
  std::string_view StoreKey(std::string_view key);
  void ReleaseKey(std::string_view key) noexcept;
  // A shared value added by code, held by the entry.
  static PropertyRef Hold(PropertyPtr value);
  void ReleaseProperty(PropertyEntry& entry) noexcept;
  static PropertyPtr Share(const PropertyRef& ref);
  // The entry of the property at a path (null key reported as GetProperty does), or null.
  const PropertyRef* FindPropertyRef(std::string_view key) const;

  // The root's reference to its document's arena, released once everything below is destroyed
  // (so it is declared before the lists: members are destroyed last to first).
  struct ArenaHold {
    detail::TreeArena* arena = nullptr;
    ArenaHold() = default;
    ArenaHold(const ArenaHold&) = delete;
    ArenaHold& operator=(const ArenaHold&) = delete;
    ~ArenaHold() {
      if (arena) arena->Release(1);
    }
  };
  explicit PropertyTree(detail::TreeArena& arena);

  ArenaHold hold_;
  PropertyList properties_;
  TreeList trees_;
  mutable std::unique_ptr<std::unordered_set<std::uint32_t, KeyHash, KeyEq>> index_;
  // The arena that holds this tree's keys (and the values the parser made); null for a tree
  // built in code, whose keys are its own.
  detail::TreeArena* arena_ = nullptr;
  bool sequential_ = false;
  bool inArena_ = false;
  // Some entry holds a shared value (or the tree owns its keys): the destructor releases them.
  bool ownsEntries_ = false;
  int suspended_ = 0;
};

}  // namespace Quorvex
