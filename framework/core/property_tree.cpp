#include "framework/core/property_tree.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEX_ASAN 1
#endif
#endif
#if defined(QUORVEX_ASAN)
#include <sanitizer/asan_interface.h>
#endif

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

namespace detail {

namespace {

void Poison(void* p, std::size_t n) {
#if defined(QUORVEX_ASAN)
  __asan_poison_memory_region(p, n);
#else
  (void)p, (void)n;
#endif
}

void Unpoison(void* p, std::size_t n) {
#if defined(QUORVEX_ASAN)
  __asan_unpoison_memory_region(p, n);
#else
  (void)p, (void)n;
#endif
}

// Blocks of freed arenas (and one spare arena) kept for the next document read on this thread,
// up to kCachedBytes: a program that reads documents of some size again and again (server
// answers) reuses memory that is already mapped instead of having the allocator give it back and
// the system fault it in again each time.
//
// The state is plain data, so it stays usable while the thread's other objects (and, on the main
// thread, static ones) are destroyed; the closer empties it at thread exit, after which freed
// memory goes straight back to the allocator.
struct CacheNode {
  CacheNode* next;
  std::size_t size;
};
constexpr std::size_t kCachedBytes = 16u << 20;
constexpr int kSizeClasses = 16;  // blocks of 2^(12+k) bytes; other sizes are not kept

struct CacheState {
  CacheNode* free[kSizeClasses];
  CacheNode* valueBlocks;  // aligned to their size, kept apart
  std::size_t cached;
  TreeArena* spare;
  bool closed;
};
thread_local CacheState tCache{};

struct CacheCloser {
  bool armed = false;
  ~CacheCloser();
};
thread_local CacheCloser tCloser;

// Has the closer made (and its destruction registered) for this thread: from now on there is
// something to empty.
void ArmCache() { tCloser.armed = true; }

int SizeClass(std::size_t size) {
  for (int k = 0; k < kSizeClasses; ++k)
    if (size == (std::size_t(4096) << k)) return k;
  return -1;
}

// A block of `size` bytes (a power of two), from the cache when it has one.
void* TakeBlock(std::size_t size) {
  const int k = SizeClass(size);
  if (k >= 0 && tCache.free[k]) {
    CacheNode* node = tCache.free[k];
    tCache.free[k] = node->next;
    tCache.cached -= size;
    Unpoison(node, size);
    return node;
  }
  return ::operator new(size);
}

void GiveBlock(void* block, std::size_t size) noexcept {
  const int k = SizeClass(size);
  if (k < 0 || tCache.closed || tCache.cached + size > kCachedBytes) {
    ::operator delete(block);
    return;
  }
  ArmCache();
  auto* node = static_cast<CacheNode*>(block);
  *node = {tCache.free[k], size};
  tCache.free[k] = node;
  tCache.cached += size;
  Poison(static_cast<char*>(block) + sizeof(CacheNode), size - sizeof(CacheNode));
}

constexpr std::align_val_t kValueBlockAlign{TreeArena::kValueBlock};

void* TakeValueBlock() {
  if (CacheNode* node = tCache.valueBlocks) {
    tCache.valueBlocks = node->next;
    tCache.cached -= TreeArena::kValueBlock;
    Unpoison(node, TreeArena::kValueBlock);
    return node;
  }
  return ::operator new(TreeArena::kValueBlock, kValueBlockAlign);
}

void GiveValueBlock(void* block) noexcept {
  if (tCache.closed || tCache.cached + TreeArena::kValueBlock > kCachedBytes) {
    ::operator delete(block, kValueBlockAlign);
    return;
  }
  ArmCache();
  auto* node = static_cast<CacheNode*>(block);
  *node = {tCache.valueBlocks, TreeArena::kValueBlock};
  tCache.valueBlocks = node;
  tCache.cached += TreeArena::kValueBlock;
  Poison(static_cast<char*>(block) + sizeof(CacheNode), TreeArena::kValueBlock - sizeof(CacheNode));
}

CacheCloser::~CacheCloser() {
  tCache.closed = true;
  while (CacheNode* node = tCache.valueBlocks) {
    tCache.valueBlocks = node->next;
    Unpoison(node, TreeArena::kValueBlock);
    ::operator delete(node, kValueBlockAlign);
  }
  for (auto*& head : tCache.free)
    while (head) {
      CacheNode* next = head->next;
      Unpoison(head, head->size);
      ::operator delete(head);
      head = next;
    }
  tCache.cached = 0;
  if (TreeArena* spare = std::exchange(tCache.spare, nullptr)) TreeArena::Destroy(spare);
}

}  // namespace

TreeArena* TreeArena::Create() {
  if (TreeArena* spare = std::exchange(tCache.spare, nullptr)) {
    Unpoison(spare->first_, sizeof spare->first_);
    return spare;
  }
  return new TreeArena();
}

void TreeArena::Destroy(TreeArena* arena) noexcept {
  Unpoison(arena->first_, sizeof arena->first_);
  delete arena;
}

TreeArena::~TreeArena() {
  DestroyValues();
  GiveBlocks();
}

void TreeArena::NewValueBlock() {
  auto* block = static_cast<ValueBlock*>(TakeValueBlock());
  *block = {valueBlocks_, this};
  valueBlocks_ = block;
  valueNext_ = reinterpret_cast<char*>(block) + kValueSlot;
  valueEnd_ = reinterpret_cast<char*>(block) + kValueBlock;
}

void TreeArena::DestroyLater(PropertyValue* value) {
  std::lock_guard guard(lock_);
  owning_.push_back(value);
}

void TreeArena::DestroyValues() noexcept {
  for (PropertyValue* value : owning_) value->~PropertyValue();
  owning_.clear();
}

void TreeArena::GiveBlocks() noexcept {
  for (ValueBlock* block = valueBlocks_; block;) {
    ValueBlock* next = block->next;
    GiveValueBlock(block);
    block = next;
  }
  valueBlocks_ = nullptr;
  for (Block* block = blocks_; block;) {
    Block* next = block->next;
    GiveBlock(block, block->size);
    block = next;
  }
  blocks_ = nullptr;
}

void TreeArena::Recycle() noexcept {
  DestroyValues();
  GiveBlocks();
  if (tCache.closed || tCache.spare) {
    delete this;
    return;
  }
  // Back to a fresh arena's state, kept as this thread's spare.
  refs_.store(1, std::memory_order_relaxed);
  treesOwn_.store(false, std::memory_order_relaxed);
  sealed_ = false;
  next_ = first_;
  end_ = first_ + sizeof first_;
  valueNext_ = valueEnd_ = nullptr;
  nextBlockSize_ = kFirstBlock * 4;
  ArmCache();
  tCache.spare = this;
  Poison(first_, sizeof first_);
}

void* TreeArena::Grow(std::size_t bytes, std::size_t align) {
  const std::size_t header =
      (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  const std::size_t need = header + bytes + align;
  if (need > nextBlockSize_ / 4) {
    // A large list gets a block of its own; the current block stays in use for what follows.
    std::size_t size = kFirstBlock;
    while (size < need) size *= 2;
    auto* block = static_cast<Block*>(TakeBlock(size));
    *block = {blocks_, size};
    blocks_ = block;
    auto at = (reinterpret_cast<std::uintptr_t>(block) + header + (align - 1)) & ~(std::uintptr_t(align) - 1);
    return reinterpret_cast<void*>(at);
  }
  const std::size_t size = nextBlockSize_;
  if (nextBlockSize_ < kLargestBlock) nextBlockSize_ *= 2;
  auto* block = static_cast<Block*>(TakeBlock(size));
  *block = {blocks_, size};
  blocks_ = block;
  next_ = reinterpret_cast<char*>(block) + header;
  end_ = reinterpret_cast<char*>(block) + size;
  return Bump(bytes, align);
}

void* TreeArena::AllocateLocked(std::size_t bytes, std::size_t align) {
  std::lock_guard guard(lock_);
  return Bump(bytes, align);
}

}  // namespace detail

// PropertyValue's memory of its own: made on demand. A value of a document's arena is listed
// with the arena then, which destroys it (the arena's values are otherwise never visited).
PropertyValue::Extra& PropertyValue::TakeExtra() {
  if (!extra_) {
    extra_ = new Extra();
    if (inArena_) detail::TreeArena::OwnerOfValue(this)->DestroyLater(this);
  }
  return *extra_;
}

void PropertyValue::SetValue(std::string value) {
  if (value == Value()) return;
  Extra& extra = TakeExtra();
  extra.text = std::move(value);
  data_ = extra.text.data();
  size_ = static_cast<std::uint32_t>(extra.text.size());
  extra.changed.Raise(extra.text);
}

static_assert(sizeof(PropertyValue) <= detail::TreeArena::kValueSlot &&
              detail::TreeArena::kValueSlot % alignof(PropertyValue) == 0);
static_assert(std::is_trivially_destructible_v<PropertyTree::PropertyEntry>,
              "arena lists are dropped without visiting their entries");

PropertyTree::PropertyTree(detail::TreeArena& arena)
    : properties_(detail::ArenaAllocator<PropertyEntry>(&arena)),
      trees_(detail::ArenaAllocator<TreeEntry>(&arena)),
      arena_(&arena),
      inArena_(true) {
  ObjectChanged.arena_ = &arena;
}

PropertyTree::~PropertyTree() {
  // Entries of a parsed document own nothing (their keys and values are the arena's), so its
  // lists go without a visit; held values and a code-built tree's own keys are released here.
  if (ownsEntries_ || !arena_) {
    for (auto& entry : properties_) ReleaseProperty(entry);
    if (!arena_)
      for (auto& entry : trees_) ReleaseKey(entry.first);
  }
  // A document's root whose subtrees own nothing lets them go with the arena unvisited.
  if (hold_.arena && !hold_.arena->TreesOwn())
    for (auto& entry : trees_)
      if (entry.second && entry.second->inArena_) (void)entry.second.release();
}

void PropertyTree::TreeDeleter::operator()(PropertyTree* tree) const noexcept {
  if (tree->inArena_)
    tree->~PropertyTree();
  else
    delete tree;
}

PropertyTree::TreePtr PropertyTree::MakeInArena(detail::TreeArena& arena) {
  void* memory = arena.Allocate(sizeof(PropertyTree), alignof(PropertyTree));
  return TreePtr(new (memory) PropertyTree(arena));
}

std::string_view PropertyTree::StoreKey(std::string_view key) {
  if (arena_) return arena_->CopyText(key);
  if (key.empty()) return std::string_view("", 0);
  char* text = new char[key.size()];
  std::memcpy(text, key.data(), key.size());
  return {text, key.size()};
}

void PropertyTree::ReleaseKey(std::string_view key) noexcept {
  if (!arena_ && !key.empty()) delete[] key.data();
}

PropertyRef PropertyTree::Hold(PropertyPtr value) {
  PropertyRef ref;
  ref.bits_ = reinterpret_cast<std::uintptr_t>(new PropertyPtr(std::move(value))) | 1u;
  return ref;
}

void PropertyTree::ReleaseProperty(PropertyEntry& entry) noexcept {
  ReleaseKey(entry.first);
  if (entry.second.bits_ & 1u) delete reinterpret_cast<PropertyPtr*>(entry.second.bits_ - 1);
  entry.second.bits_ = 0;
}

PropertyTree::PropertyPtr PropertyTree::Share(const PropertyRef& ref) {
  if (ref.bits_ & 1u) return *reinterpret_cast<PropertyPtr*>(ref.bits_ - 1);
  // A value of a document's arena: the pointer holds a reference to the arena.
  PropertyValue* value = ref.get();
  detail::TreeArena* arena = detail::TreeArena::OwnerOfValue(value);
  arena->AddRef();
  // (Should the pointer's own memory fail, the deleter runs and gives the reference back.)
  return PropertyPtr(value, [arena](PropertyValue*) { arena->Release(1); });
}

namespace {

// Room for one more entry, grown as push_back would: the entry is then added without a failure.
template <class List>
void MakeRoom(List& list) {
  if (list.size() == list.capacity()) list.reserve(list.size() * 2 + 4);
}

}  // namespace

// A code hashes as the key it stands for, so a lookup by string reaches the same bucket. The entry
// must therefore be in its vector before its code is inserted.
std::size_t PropertyTree::KeyHash::operator()(std::uint32_t code) const {
  return std::hash<std::string_view>{}(owner->KeyOf(code));
}

std::int64_t PropertyTree::Find(std::string_view key) const {
  if (index_) {
    auto it = index_->find(key);
    return it == index_->end() ? -1 : static_cast<std::int64_t>(*it);
  }
  for (std::size_t i = 0; i < properties_.size(); ++i)
    if (properties_[i].first == key) return static_cast<std::int64_t>(i << 1);
  for (std::size_t i = 0; i < trees_.size(); ++i)
    if (trees_[i].first == key) return static_cast<std::int64_t>((i << 1) | 1u);
  if (properties_.size() + trees_.size() > kIndexThreshold) {
    // Large trees (long arrays, big objects) get a hash index from now on.
    if (arena_) arena_->MarkTreesOwn();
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

const PropertyRef* PropertyTree::FindPropertyRef(std::string_view key) const {
  if (IsNullKey(key)) {
    Exceptions::Throw(ArgumentNullException("key"));
    return nullptr;
  }
  auto [path, name] = SplitLast(key);
  const PropertyTree* tree = path.data() ? FindPropertyTree(path) : this;
  if (!tree) return nullptr;
  auto code = tree->Find(name);
  if (code < 0 || (code & 1) != 0) return nullptr;
  return &tree->properties_[static_cast<std::size_t>(code >> 1)].second;
}

PropertyValue* PropertyTree::GetProperty(std::string_view key) const {
  const PropertyRef* ref = FindPropertyRef(key);
  return ref ? ref->get() : nullptr;
}

PropertyTree::PropertyPtr PropertyTree::GetPropertyShared(std::string_view key) const {
  const PropertyRef* ref = FindPropertyRef(key);
  return ref ? Share(*ref) : nullptr;
}

PropertyTree::PropertyPtr PropertyTree::GetProperty(std::string_view key, std::string_view defaultValue) {
  if (IsNullKey(key)) {
    Exceptions::Throw(ArgumentNullException("key"));
    return nullptr;
  }
  PropertyTree* tree = this;
  std::string_view rest = key;
  for (;;) {
    auto [first, tail] = SplitFirst(rest);
    if (tail.data() == nullptr) break;
    auto code = tree->Find(first);
    if (code >= 0 && (code & 1) != 0) {
      tree = tree->trees_[static_cast<std::size_t>(code >> 1)].second.get();
    } else {
      PropertyTree* added = tree->AddPropertyTree(first);
      if (!added) return nullptr;
      tree = added;
    }
    rest = tail;
  }
  auto code = tree->Find(rest);
  if (code >= 0 && (code & 1) == 0)
    return Share(tree->properties_[static_cast<std::size_t>(code >> 1)].second);
  auto value = std::make_shared<PropertyValue>(defaultValue);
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

bool PropertyTree::CheckNewKey(std::string_view key, bool forTree) {
  if (IsNullKey(key)) {
    Exceptions::Throw(ArgumentNullException("key"));
    return false;
  }
  if (Find(key) >= 0) {
    RefuseDuplicateKey(key, forTree);
    return false;
  }
  return true;
}

void PropertyTree::RefuseDuplicateKey(std::string_view key, bool forTree) {
  if (forTree)
    Exceptions::Throw(ArgumentException("A property tree with the same key '" + std::string(key) +
                                        "' already exists in the property tree."));
  else
    Exceptions::Throw(ArgumentException(
        "A property with the same key '" + std::string(key) +
        "' already exists in the property tree. Consider using AddOrUpdateProperty method if you want "
        "different behaviour."));
}

void PropertyTree::AddProperty(std::string_view key, PropertyPtr value) {
  if (!CheckNewKey(key, false)) return;
  if (!value) value = std::make_shared<PropertyValue>();
  MakeRoom(properties_);
  const std::string_view stored = StoreKey(key);
  properties_.push_back({stored, Hold(std::move(value))});
  ownsEntries_ = true;
  if (arena_) arena_->MarkTreesOwn();
  IndexAdd(static_cast<std::uint32_t>((properties_.size() - 1) << 1));
  Changed();
}

void PropertyTree::AddProperty(std::string_view key, std::string_view value) {
  AddProperty(key, std::make_shared<PropertyValue>(value));
}

void PropertyTree::AddOrUpdateProperty(std::string_view key, std::string_view value) {
  AddOrUpdateProperty(key, PropertyValue(value));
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
  auto at = properties_.begin() + (code >> 1);
  ReleaseProperty(*at);
  properties_.erase(at);
  DropIndex();
  Changed();
  return true;
}

PropertyTree* PropertyTree::AddPropertyTree(std::string_view key, std::unique_ptr<PropertyTree> tree) {
  if (!CheckNewKey(key, true)) return nullptr;
  if (!tree) tree = std::make_unique<PropertyTree>();
  MakeRoom(trees_);
  if (arena_) arena_->MarkTreesOwn();  // a tree built elsewhere under one of a document
  trees_.emplace_back(StoreKey(key), TreePtr(tree.release()));
  IndexAdd(static_cast<std::uint32_t>(((trees_.size() - 1) << 1) | 1u));
  Changed();
  return trees_.back().second.get();
}

bool PropertyTree::RemovePropertyTree(std::string_view key) {
  auto code = Find(key);
  if (code < 0 || (code & 1) == 0) return false;
  auto at = trees_.begin() + (code >> 1);
  const std::string_view stored = at->first;
  trees_.erase(at);
  ReleaseKey(stored);
  DropIndex();
  Changed();
  return true;
}

void PropertyTree::AdoptEntries(std::span<PropertyEntry> properties, std::span<TreeEntry> trees) {
  properties_.reserve(properties_.size() + properties.size());
  properties_.insert(properties_.end(), properties.begin(), properties.end());
  trees_.reserve(trees_.size() + trees.size());
  for (auto& entry : trees) trees_.push_back(std::move(entry));
  DropIndex();
}

void PropertyTree::AdoptEntries(PropertyList&& properties, TreeList&& trees) {
  // A list with at most three times its size in spare room (what growing by four leaves) is
  // cheaper to keep than to copy: a long array's entries are not moved again, and the untouched
  // rest of a large buffer costs no memory. One with more spare room is copied at its size.
  if (properties_.empty() && properties.capacity() <= 4 * properties.size())
    properties_ = std::move(properties);
  if (trees_.empty() && trees.capacity() <= 4 * trees.size()) trees_ = std::move(trees);
  AdoptEntries(std::span(properties), std::span(trees));
  properties.clear();
  trees.clear();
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
        path.emplace_back(key);
        if (existing.MergeFrom(*subtree, path, changed)) any = true;
        path.pop_back();
        continue;
      }
    }
    // Arrays are replaced whole (merging element-wise would keep stale trailing elements), and so
    // is an array that an object replaces.
    if (code >= 0) RemovePropertyTree(key);
    AddPropertyTree(key, subtree->Clone());
    any = true;
  }
  --suspended_;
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
  copy->sequential_ = sequential_;
  copy->properties_.reserve(properties_.size());
  copy->trees_.reserve(trees_.size());
  // The copy's keys are new (they are this tree's), so they go in without a check or events.
  for (const auto& [key, value] : properties_) {
    PropertyEntry entry{copy->StoreKey(key), Hold(CopyOf(*value))};
    copy->properties_.push_back(entry);  // reserved: cannot throw
  }
  copy->ownsEntries_ = true;
  for (const auto& [key, tree] : trees_) {
    auto child = tree->Clone();
    copy->trees_.emplace_back(copy->StoreKey(key), TreePtr(child.release()));
  }
  return copy;
}

}  // namespace Quorvex
