#pragma once
// The outside SDKs' client libraries (ad mediation, attribution, social) as the program reaches
// them: one implementation of each contract per runtime, installed by the phone's side (device/)
// or by a test, and found by contract type. A new runtime starts with none.
//
//   Quorvex::Bridges::OutsideSdks::Install<IMediationSdk>(standIn);
//   if (auto sdk = Quorvex::Bridges::OutsideSdks::Get<IMediationSdk>()) sdk->InitializeSdk();

#include <memory>
#include <typeindex>

namespace Quorvex::Bridges {

class OutsideSdks {
 public:
  // Installs (or replaces; null removes) the implementation of contract I. Main thread.
  template <class I>
  static void Install(std::shared_ptr<I> implementation) {
    Put(typeid(I), std::shared_ptr<void>(implementation, implementation.get()));
  }
  // The implementation of contract I, or null when none is installed. Main thread.
  template <class I>
  static std::shared_ptr<I> Get() {
    return std::static_pointer_cast<I>(Find(typeid(I)));
  }

 private:
  static void Put(std::type_index type, std::shared_ptr<void> implementation);
  static std::shared_ptr<void> Find(std::type_index type);
};

}  // namespace Quorvex::Bridges
