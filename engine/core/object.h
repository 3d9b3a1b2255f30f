#pragma once

#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
class Lifecycle;
// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct Anchor {
  void* target = nullptr;
};
}  // namespace detail

// Base of everything the scene owns (game objects and components). Not copyable; identified by
// a process-unique instance id. Others hold it through Ref<T>, which reads as null once it is gone.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per process run, never reused.
  std::uint64_t GetInstanceID() const { return id_; }
  // True once Destroy was called on it (it still exists until the end of the frame).
  bool IsDestroyRequested() const { return destroyRequested_; }

  const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

  // Objects made and destroyed in this process so far (for profiles: frames that make or destroy
  // objects allocate for them).
  static std::uint64_t MadeSoFar();
  static std::uint64_t DestroyedSoFar();

 protected:
  bool destroyRequested_ = false;

 private:
  friend class Runtime;
  friend class detail::Lifecycle;
  std::shared_ptr<detail::Anchor> anchor_;
  std::uint64_t id_;
};

}  // namespace engine
