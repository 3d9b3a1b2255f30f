/*
 * Stands in for a native class by wrapping each answer in a closure that first records the call
 * and then produces the result. Recording and reading share one mutex, and readers get copies, so
 * a test can inspect calls while others arrive.
 */
#include "engine/testing/fake_native.h"

#include "engine/native/native_bridge.h"

namespace engine::testing {

FakeNativeClass::FakeNativeClass(std::string className) : NativeInstance(std::move(className)) {}

std::shared_ptr<FakeNativeClass> FakeNativeClass::Register(std::string className) {
  auto fake = std::make_shared<FakeNativeClass>(std::move(className));
  NativeBridge::Current().RegisterClass(fake);
  return fake;
}

FakeNativeClass& FakeNativeClass::Answer(std::string method, NativeValue answer) {
  // Wraps the fixed value in a function so that recording happens in one place.
  return Answer(std::move(method), [answer = std::move(answer)](const NativeArgs&) { return answer; });
}

FakeNativeClass& FakeNativeClass::Answer(std::string method, Method fn) {
  // Copied beforehand because method is moved away in the call below, where the arguments have no
  // fixed evaluation order.
  std::string name = method;
  AddMethod(std::move(method), [this, name, fn = std::move(fn)](const NativeArgs& args) {
    {
      // The lock ends before fn runs, so fn may itself query the recorded calls without deadlock.
      std::lock_guard lock(mutex_);
      calls_.push_back({name, args.values()});
    }
    return fn(args);
  });
  return *this;
}

std::vector<FakeNativeClass::Call> FakeNativeClass::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<FakeNativeClass::Call> FakeNativeClass::calls(std::string_view method) const {
  std::lock_guard lock(mutex_);
  std::vector<Call> out;
  for (const auto& c : calls_)
    if (c.method == method) out.push_back(c);
  return out;
}

int FakeNativeClass::Count(std::string_view method) const { return static_cast<int>(calls(method).size()); }

}  // namespace engine::testing
