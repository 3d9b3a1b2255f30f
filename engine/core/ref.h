#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

// A weak handle to a scene object or component: reads as null once its target is destroyed,
// never dangles. Cheap to copy; compare and test like a pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) anchor_ = static_cast<const Object*>(target)->anchor();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The target, or nullptr once it has been destroyed.
  T* get() const { return anchor_ && anchor_->target ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
  T* ptr_ = nullptr;
};

}  // namespace engine
