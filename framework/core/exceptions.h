#pragma once
// Programming-error types of the framework and the policy that decides whether they are thrown.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/event/event.h"

namespace Quorvex {

class PropertyTree;
class PropertyValue;

// Base of the framework's error types; ToString() is "<type name>: <message>".
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  virtual const char* TypeName() const noexcept { return "System.Exception"; }
  std::string ToString() const { return std::string(TypeName()) + ": " + what(); }
};

// A wrong argument; the message names the parameter as "(Parameter 'name')" when one is given.
class ArgumentException : public Exception {
 public:
  explicit ArgumentException(const std::string& message, std::string paramName = {});
  const char* TypeName() const noexcept override { return "System.ArgumentException"; }
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string paramName, const std::string& message = "Value cannot be null.")
      : ArgumentException(message, std::move(paramName)) {}
  const char* TypeName() const noexcept override { return "System.ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException(std::string paramName, const std::string& message)
      : ArgumentException(message, std::move(paramName)) {}
  const char* TypeName() const noexcept override { return "System.ArgumentOutOfRangeException"; }
};

class NotSupportedException : public Exception {
 public:
  explicit NotSupportedException(const std::string& message = "Specified method is not supported.")
      : Exception(message) {}
  const char* TypeName() const noexcept override { return "System.NotSupportedException"; }
};

class InvalidOperationException : public Exception {
 public:
  explicit InvalidOperationException(const std::string& message) : Exception(message) {}
  const char* TypeName() const noexcept override { return "System.InvalidOperationException"; }
};

// The text form used in log lines: ToString() for framework errors, what() otherwise.
std::string DescribeException(const std::exception& e);
// The type name of an error: TypeName() for framework errors, the demangled C++ type otherwise.
std::string ExceptionTypeName(const std::exception& e);

// Whether programming errors are thrown or only logged, following "diagnostics/throwExceptions".
// Throw, ThrowsExceptions and the WouldThrow subscriptions are safe from any thread (workers parse
// JSON, which reports through here); Initialize and Deinitialize run on the main thread, where
// the configuration lives.
class Exceptions {
 public:
  using WouldThrowEvent = engine::Event<const std::exception&>;

  // Binds to "throwExceptions" of the given "diagnostics" subtree (created with "true" when absent)
  // and follows its later changes. A null tree keeps the default (throwing on).
  static void Initialize(PropertyTree* diagnosticsConfig);
  static void Deinitialize();
  // True when Throw() throws.
  static bool ThrowsExceptions();

  // Throws `exception` when throwing is on; otherwise raises WouldThrow and writes the engine error
  // line "Exception has not been thrown! <exception>", and returns.
  template <class E>
  static void Throw(const E& exception) {
    if (ThrowsExceptions()) throw exception;
    Report(exception);
  }

  // Raised (on the reporting thread) with each error that was reported instead of thrown.
  static WouldThrowEvent& WouldThrow();
  // Subscribes to WouldThrow; the subscription removes it again.
  static WouldThrowEvent::Subscription SubscribeWouldThrow(
      std::function<void(const std::exception&)> handler);
  static void UnsubscribeWouldThrow(WouldThrowEvent::Subscription subscription);

 private:
  static void Report(const std::exception& exception);
};

}  // namespace Quorvex
