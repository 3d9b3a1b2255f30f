#pragma once
// The optional object a log line is about; the engine log links it to the line.

#include <cstddef>
#include <type_traits>

namespace Quorvex::Logging {

class LogContext {
 public:
  LogContext() = default;
  LogContext(std::nullptr_t) {}
  template <class T>
  requires(!std::is_same_v<std::remove_cv_t<T>, char>) LogContext(const T* object) : object_(object) {}
  const void* Object() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  const void* object_ = nullptr;
};

}  // namespace Quorvex::Logging
