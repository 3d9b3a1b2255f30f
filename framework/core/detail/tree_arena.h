#pragma once
// The memory of one parsed document: its subtrees, their entry lists, its keys, its values and
// their texts come from a few large blocks instead of one heap allocation each, and go back all
// at once, without visiting what they hold.
//
// Lifetime: the document's root holds one reference; a value handed out as a shared pointer
// (GetPropertyShared) holds one more until that pointer goes, so a caller may keep a value after
// its tree. Subtrees, lists, keys and values hold none: they never outlive the last reference. A
// value in the arena owns nothing until it is edited or subscribed to; from then on it is listed
// here and destroyed with the arena.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvex {
class PropertyValue;
}

namespace Quorvex::detail {

class TreeArena {
 public:
  // A new arena holding one reference (its creator's): this thread's spare when it has one.
  static TreeArena* Create();
  // Frees an arena that nothing refers to (the thread's spare at thread exit).
  static void Destroy(TreeArena* arena) noexcept;
  TreeArena(const TreeArena&) = delete;
  TreeArena& operator=(const TreeArena&) = delete;

  // Memory for trees, lists and texts; it is given back with the whole arena.
  void* Allocate(std::size_t bytes, std::size_t align) {
    if (sealed_) return AllocateLocked(bytes, align);
    return Bump(bytes, align);
  }
  // A copy of `text` in the arena (never a null view, so an empty key stays a key).
  std::string_view CopyText(std::string_view text) {
    if (text.empty()) return std::string_view("", 0);
    auto* at = static_cast<char*>(Allocate(text.size(), 1));
    CopyBytes(at, text.data(), text.size());
    return {at, text.size()};
  }

  // Copies of two texts in one allocation (a key and its value's text).
  std::pair<std::string_view, std::string_view> CopyTexts(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return {CopyText(a), CopyText(b)};
    auto* at = static_cast<char*>(Allocate(a.size() + b.size(), 1));
    CopyBytes(at, a.data(), a.size());
    CopyBytes(at + a.size(), b.data(), b.size());
    return {{at, a.size()}, {at + a.size(), b.size()}};
  }

  // Values take one slot of kValueSlot bytes each, in value blocks of kValueBlock bytes aligned
  // to their size, so a value finds its arena from its own address (when it is edited).
  static constexpr std::size_t kValueSlot = 24;
  static constexpr std::size_t kValueBlock = 1024 * 1024;
  static TreeArena* OwnerOfValue(const void* value) noexcept {
    return reinterpret_cast<const ValueBlock*>(reinterpret_cast<std::uintptr_t>(value) & ~(kValueBlock - 1))
        ->arena;
  }
  // Memory for one value.
  void* AllocateValue() {
    if (sealed_) {
      std::lock_guard guard(lock_);
      return BumpValue();
    }
    return BumpValue();
  }
  // A value of this arena that now owns memory of its own: it is destroyed with the arena.
  void DestroyLater(PropertyValue* value);

  // Ends the parse: later allocations (a parsed tree that is edited) take a lock, as the document
  // may have moved to another thread.
  void Seal() noexcept { sealed_ = true; }
  void AddRef() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Drops `count` references; the last one frees the arena.
  void Release(std::size_t count) noexcept {
    if (refs_.fetch_sub(count, std::memory_order_acq_rel) == count) Recycle();
  }

 private:
  // memcpy for the short texts of a document (keys, numbers, words): two overlapping moves
  // inside the range instead of a library call.
  static void CopyBytes(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 8 && n <= 16) {
      std::uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
      to[0] = from[0];
      if (n > 1) to[1] = from[1];
      if (n > 2) to[2] = from[2];
    } else {
      std::memcpy(to, from, n);
    }
  }

  struct Block {
    Block* next;
    std::size_t size;
  };
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kLargestBlock = 1 << 20;
  // The first slot of a value block.
  struct ValueBlock {
    ValueBlock* next;
    TreeArena* arena;
  };
  static_assert(sizeof(ValueBlock) <= kValueSlot);

  TreeArena() = default;
  ~TreeArena();
  void* Bump(std::size_t bytes, std::size_t align) {
    auto at = (reinterpret_cast<std::uintptr_t>(next_) + (align - 1)) & ~(std::uintptr_t(align) - 1);
    if (at + bytes > reinterpret_cast<std::uintptr_t>(end_)) return Grow(bytes, align);
    next_ = reinterpret_cast<char*>(at + bytes);
    return reinterpret_cast<void*>(at);
  }
  void* Grow(std::size_t bytes, std::size_t align);
  void* BumpValue() {
    if (static_cast<std::size_t>(valueEnd_ - valueNext_) < kValueSlot) NewValueBlock();
    void* at = valueNext_;
    valueNext_ += kValueSlot;
    return at;
  }
  void NewValueBlock();
  void DestroyValues() noexcept;
  void GiveBlocks() noexcept;
  // The last reference is gone: the blocks go to the thread's cache and the arena becomes the
  // thread's spare (or is freed).
  void Recycle() noexcept;
  void* AllocateLocked(std::size_t bytes, std::size_t align);

  std::atomic<std::size_t> refs_{1};
  bool sealed_ = false;
  char* next_ = first_;
  char* end_ = first_ + sizeof first_;
  Block* blocks_ = nullptr;
  char* valueNext_ = nullptr;
  char* valueEnd_ = nullptr;
  ValueBlock* valueBlocks_ = nullptr;
  std::size_t nextBlockSize_ = kFirstBlock * 4;
  std::vector<PropertyValue*> owning_;  // values that own memory (DestroyLater)
  std::mutex lock_;
  alignas(std::max_align_t) char first_[kFirstBlock];
};

// Allocates lists from an arena, or from the heap when there is none.
template <class T>
class ArenaAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  ArenaAllocator() noexcept = default;
  explicit ArenaAllocator(TreeArena* arena) noexcept : arena_(arena) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(other.arena()) {}

  T* allocate(std::size_t n) {
    if (arena_) return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept {
    if (!arena_) ::operator delete(p);
  }
  TreeArena* arena() const noexcept { return arena_; }
  template <class U>
  bool operator==(const ArenaAllocator<U>& other) const noexcept {
    return arena_ == other.arena();
  }

 private:
  TreeArena* arena_ = nullptr;
};

}  // namespace Quorvex::detail
