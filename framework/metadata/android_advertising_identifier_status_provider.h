#pragma once
// The provider over "com.quorvex.advertisements.NativeAdvertisements": each request registers a
// listener of its own and calls "determineAdvertisingInfo"; the answer comes on a thread of the
// native side and only completes the waiting tasks (callers resume on the main thread).

#include <memory>

#include "engine/native/native_proxy.h"
#include "framework/metadata/advertising_identifier_status_provider.h"

namespace Quorvex::Advertisements {

class AndroidAdvertisingIdentifierStatusProvider : public AdvertisingIdentifierStatusProvider {
 public:
  static constexpr const char* kTypeName =
      "Quorvex.Advertisements.AndroidAdvertisingIdentifierStatusProvider";
  static constexpr const char* kNativeClass = "com.quorvex.advertisements.NativeAdvertisements";
  static constexpr const char* kListenerInterface = "com.quorvex.advertisements.EngineProxyListener";

  ~AndroidAdvertisingIdentifierStatusProvider() override;

 protected:
  void RequestAdvertisingIdentifierStatus() override;

 private:
  std::shared_ptr<engine::NativeProxy> listener_;
};

}  // namespace Quorvex::Advertisements
