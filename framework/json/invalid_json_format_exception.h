#pragma once

#include <exception>
#include <memory>
#include <string>

#include "framework/core/exceptions.h"

namespace Quorvex::Serialization {

// Raised by the JSON parser for text that is not valid JSON; no partial tree is returned.
class InvalidJsonFormatException : public Exception {
 public:
  explicit InvalidJsonFormatException(const std::string& message, std::exception_ptr inner = nullptr)
      : Exception(message), inner_(std::move(inner)) {}
  const char* TypeName() const noexcept override {
    return "Quorvex.Serialization.InvalidJsonFormatException";
  }
  std::exception_ptr InnerException() const { return inner_; }

 private:
  std::exception_ptr inner_;
};

}  // namespace Quorvex::Serialization
