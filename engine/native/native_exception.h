#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// The one failure of the native bridge: a class or method that is not registered, a call with
// arguments the native side does not take, an answer of another type than asked for, a handle
// used after its release, or a failure inside the native side. The message names the class (or
// listener interface) and the method; the calling code decides what follows.
class NativeException : public std::runtime_error {
 public:
  NativeException(std::string className, std::string methodName, const std::string& message)
      : std::runtime_error(message), className_(std::move(className)), methodName_(std::move(methodName)) {}

  const std::string& className() const { return className_; }
  const std::string& methodName() const { return methodName_; }

 private:
  std::string className_;
  std::string methodName_;
};

}  // namespace engine
