#pragma once
// The memory of one parsed document: its subtrees, their entry lists and its values come from a
// few large blocks instead of one heap allocation each, and go back all at once.
//
// Lifetime: the document's root holds one reference and every value holds one, since a value is
// shared (a caller may keep it after the tree is gone); the last reference frees the blocks.
// Subtrees and lists hold none: they never outlive the root. The parser takes value references in
// batches and the root's teardown gives them back in one sum, so the common path (a value made
// and destroyed with its tree) needs no atomic operation of its own.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <type_traits>

namespace Quorvex::detail {

class TreeArena {
 public:
  // A new arena holding one reference (its creator's): this thread's spare when it has one.
  static TreeArena* Create();
  // Frees an arena that nothing refers to (the thread's spare at thread exit).
  static void Destroy(TreeArena* arena) noexcept;
  TreeArena(const TreeArena&) = delete;
  TreeArena& operator=(const TreeArena&) = delete;

  // Memory for trees and lists; it is given back with the whole arena.
  void* Allocate(std::size_t bytes, std::size_t align) {
    if (sealed_) return AllocateLocked(bytes, align);
    return Bump(bytes, align);
  }
  // Values (a shared value with its control block) take one slot of kValueSlot bytes each, in
  // value blocks of kValueBlock bytes aligned to their size, so the arena is found from a value's
  // address: the shared values' allocator needs no state, and a value fills one cache line.
  static constexpr std::size_t kValueSlot = 64;
  static constexpr std::size_t kValueBlock = 1024 * 1024;
  static TreeArena* OwnerOfValue(const void* value) noexcept {
    return reinterpret_cast<const ValueBlock*>(reinterpret_cast<std::uintptr_t>(value) & ~(kValueBlock - 1))
        ->arena;
  }
  // The arena that the next value allocation on this thread goes to (the parser sets it).
  static void SetValueArena(TreeArena* arena) noexcept { valueArena_ = arena; }
  static TreeArena* ValueArena() noexcept { return valueArena_; }

  // Memory for one value: it holds a reference until ReleaseValue.
  void* AllocateValue() {
    if (sealed_) {
      refs_.fetch_add(1, std::memory_order_relaxed);
      std::lock_guard guard(lock_);
      return BumpValue();
    }
    if (credits_ == 0) {
      refs_.fetch_add(kCreditBatch, std::memory_order_relaxed);
      credits_ = kCreditBatch;
    }
    --credits_;
    return BumpValue();
  }
  void ReleaseValue() noexcept;
  // Ends the parse: unused value references go back, and later allocations (a parsed tree that
  // is edited) take a lock, as the document may have moved to another thread.
  void Seal() noexcept;
  // Drops `count` references; the last one frees the arena.
  void Release(std::size_t count) noexcept;

  // Brackets the destruction of the root's content: values released meanwhile on this thread are
  // counted and given back by EndTeardown in one sum (with the root's own reference).
  void BeginTeardown() noexcept;
  void EndTeardown() noexcept;

 private:
  struct Block {
    Block* next;
    std::size_t size;
  };
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kLargestBlock = 1 << 20;
  static constexpr std::size_t kCreditBatch = 1024;
  // The first slot of a value block.
  struct ValueBlock {
    ValueBlock* next;
    TreeArena* arena;
  };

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
    if (valueNext_ == valueEnd_) NewValueBlock();
    void* at = valueNext_;
    valueNext_ += kValueSlot;
    return at;
  }
  void NewValueBlock();
  void GiveBlocks() noexcept;
  // The last reference is gone: the blocks go to the thread's cache and the arena becomes the
  // thread's spare (or is freed).
  void Recycle() noexcept;
  void* AllocateLocked(std::size_t bytes, std::size_t align);

  static inline thread_local TreeArena* valueArena_ = nullptr;

  std::atomic<std::size_t> refs_{1};
  std::size_t credits_ = 0;
  bool sealed_ = false;
  char* next_ = first_;
  char* end_ = first_ + sizeof first_;
  Block* blocks_ = nullptr;
  char* valueNext_ = nullptr;
  char* valueEnd_ = nullptr;
  ValueBlock* valueBlocks_ = nullptr;
  std::size_t nextBlockSize_ = kFirstBlock * 4;
  std::size_t teardownReleased_ = 0;
  TreeArena* outerTeardown_ = nullptr;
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

// Allocates shared values (their control block included) from the arena set with
// TreeArena::SetValueArena, one slot each; a value holds a reference to its arena, found again
// from its address when it goes.
template <class T>
class ValueAllocator {
 public:
  using value_type = T;

  ValueAllocator() noexcept = default;
  template <class U>
  ValueAllocator(const ValueAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    static_assert(sizeof(T) <= TreeArena::kValueSlot && alignof(T) <= TreeArena::kValueSlot);
    if (n != 1) throw std::bad_alloc();
    return static_cast<T*>(TreeArena::ValueArena()->AllocateValue());
  }
  void deallocate(T* p, std::size_t) noexcept { TreeArena::OwnerOfValue(p)->ReleaseValue(); }
  template <class U>
  bool operator==(const ValueAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Quorvex::detail
