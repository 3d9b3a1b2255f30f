#pragma once
// A native class for tests: records every call with its arguments and answers from a table.
//
//   auto analytics = engine::testing::FakeNativeClass::Register("com.x.Analytics");
//   analytics->Answer("getInstance", someInstance);
//   ... code under test ...
//   EXPECT_EQ(analytics->Count("logEvent"), 1);

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/native_instance.h"

namespace engine::testing {

class FakeNativeClass : public NativeInstance {
 public:
  struct Call {
    std::string method;
    std::vector<NativeValue> args;
  };

  explicit FakeNativeClass(std::string className);
  // Made and registered with the current runtime's bridge.
  static std::shared_ptr<FakeNativeClass> Register(std::string className);

  // Records calls of `method` and answers `answer` (null by default).
  FakeNativeClass& Answer(std::string method, NativeValue answer = {});
  // Records calls of `method` and answers what `fn` returns.
  FakeNativeClass& Answer(std::string method, Method fn);

  std::vector<Call> calls() const;
  // The calls of one method, in order.
  std::vector<Call> calls(std::string_view method) const;
  int Count(std::string_view method) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace engine::testing
