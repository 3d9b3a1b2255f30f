// The outside social SDK (framework/bridges/social_sdk.h), installed per runtime through
// OutsideSdks; its calls are in the device call log under "SocialSdk" ("isInitialized", "init",
// "setDataProcessingOptions", "setAdvertiserTrackingEnabled"), the completion of its
// initialisation as a callback "onInitComplete".
//
// As the configuration's `social` says: "init" completes init_seconds of unscaled time later (the
// completion reaches the caller on the main thread); with already_initialized the SDK reports
// itself initialised from the start. The data-processing options and the advertiser-tracking flag
// are taken (seen in the call log).

#include <atomic>

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/core/log.h"
#include "engine/native/native_bridge.h"
#include "engine/task/dispatcher.h"
#include "framework/bridges/outside_sdks.h"
#include "framework/bridges/social_sdk.h"

namespace device::detail {

namespace {

constexpr const char* kSocialClass = "SocialSdk";

using Quorvex::Bridges::ISocialSdk;

class SocialStandIn : public ISocialSdk {
 public:
  SocialStandIn(std::weak_ptr<Device> device, std::weak_ptr<engine::NativeBridge> bridge, bool initialized)
      : device_(std::move(device)),
        bridge_(std::move(bridge)),
        initialized_(std::make_shared<std::atomic<bool>>(initialized)) {}

  bool IsInitialized() const override {
    bool initialized = initialized_->load();
    Call(engine::NativeCrossing::Call, "isInitialized", {});
    return initialized;
  }

  void Init(const std::string& appId, std::function<void()> onInitComplete) override {
    Call(engine::NativeCrossing::Call, "init", {appId});
    auto device = device_.lock();
    if (!device) return;
    if (appId.empty()) engine::Debug::LogWarning(std::string(kSocialClass) + ".init: no app id");
    // The completion is handed to the main thread, as the SDK's callbacks are.
    engine::DispatcherHandle mainThread = engine::CurrentDispatcher();
    std::weak_ptr<engine::NativeBridge> bridge = bridge_;
    device->Answer(device->config().social.initSeconds, [initialized = initialized_, mainThread, bridge,
                                                         done = std::move(onInitComplete)]() mutable {
      initialized->store(true);
      if (auto b = bridge.lock())
        b->Record(engine::NativeCrossing::Callback, kSocialClass, "onInitComplete", {});
      if (done) mainThread.Post(std::move(done));
    });
  }

  void SetDataProcessingOptions(const std::vector<std::string>& options) override {
    std::vector<engine::NativeValue> values(options.begin(), options.end());
    Call(engine::NativeCrossing::Call, "setDataProcessingOptions", engine::NativeArgs(std::move(values)));
  }

  void SetAdvertiserTrackingEnabled(bool enabled) override {
    Call(engine::NativeCrossing::Call, "setAdvertiserTrackingEnabled", {enabled});
  }

 private:
  void Call(engine::NativeCrossing kind, const char* method, engine::NativeArgs args) const {
    if (auto bridge = bridge_.lock()) bridge->Record(kind, kSocialClass, method, args);
  }

  std::weak_ptr<Device> device_;
  std::weak_ptr<engine::NativeBridge> bridge_;
  // Shared with a pending completion, which may outlive a replaced stand-in.
  std::shared_ptr<std::atomic<bool>> initialized_;
};

}  // namespace

void RegisterSocialSdk(const std::shared_ptr<Device>& device) {
  Quorvex::Bridges::OutsideSdks::Install<ISocialSdk>(std::make_shared<SocialStandIn>(
      device, engine::NativeBridge::CurrentShared(), device->config().social.alreadyInitialized));
}

}  // namespace device::detail
