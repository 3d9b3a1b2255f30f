// The outside attribution SDK (framework/bridges/attribution_sdk.h), installed per runtime through
// OutsideSdks; its calls are in the device call log under "AttributionSdk", its answers are
// messages to the receiver object named at "initSdk" (logged as messages).
//
// As the configuration's `attribution` says: the install id (made once and kept in state.json
// unless configured), and after_seconds of unscaled time after "startSdk" the install's
// conversion data: "organic", "non-organic" (with media_source and campaign), a failure, or no
// answer at all ("none"). The conversion data says whether this is the install's first launch.

#include <mutex>

#include "device/detail/full_screen_ad.h"
#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_message.h"
#include "engine/random/random.h"
#include "framework/bridges/attribution_sdk.h"
#include "framework/bridges/outside_sdks.h"
#include "framework/json/json_text.h"

namespace device::detail {

namespace {

namespace names = ad_network;
using Quorvex::Bridges::IAttributionSdk;

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  Quorvex::Serialization::AppendEscaped(out, text);
  return out + "\"";
}

std::string Digits(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>('0' + engine::PublisherRandom::Range(0, 10));
  return out;
}

class AttributionStandIn : public IAttributionSdk {
 public:
  AttributionStandIn(std::weak_ptr<Device> device, std::weak_ptr<engine::NativeBridge> bridge)
      : device_(std::move(device)), bridge_(std::move(bridge)) {}

  void InitSdk(const std::string& devKey, const std::string& appId,
               const std::string& receiverObject) override {
    Call("initSdk", {devKey, appId, receiverObject});
    receiver_ = receiverObject;
    appId_ = appId;
  }
  void SetCustomerUserId(const std::string& customerUserId) override {
    Call("setCustomerUserId", {customerUserId});
  }

  void StartSdk() override {
    Call("startSdk", {});
    auto device = device_.lock();
    if (!device || started_) return;
    started_ = true;
    if (receiver_.empty()) {
      engine::Debug::LogWarning(std::string(names::kAttributionClass) +
                                ": started before initSdk named a receiver; no conversion data");
      return;
    }
    const AttributionSettings& settings = device->config().attribution;
    // Whether an earlier run has already launched this install (kept with the device).
    const bool firstLaunch = !device->state().Get("attribution_launched");
    if (firstLaunch) device->state().Set("attribution_launched", "yes");
    std::string method;
    std::string text;
    if (settings.conversion == "organic") {
      method = "onConversionDataSuccess";
      text = std::string(R"({"af_status":"Organic","is_first_launch":)") + (firstLaunch ? "true" : "false") +
             "}";
    } else if (settings.conversion == "non-organic") {
      method = "onConversionDataSuccess";
      text = R"({"af_status":"Non-organic","media_source":)" + Quoted(settings.mediaSource) +
             R"(,"campaign":)" + Quoted(settings.campaign) + R"(,"is_first_launch":)" +
             (firstLaunch ? "true" : "false") + "}";
    } else if (settings.conversion == "failure") {
      method = "onConversionDataFail";
      text = "The conversion data could not be fetched";
    } else {
      return;  // "none": the SDK never answers
    }
    device->Answer(settings.afterSeconds, [receiver = receiver_, method, text] {
      // From the device's thread; the message reaches the receiver on the main thread.
      engine::SendMessage(receiver, method, text);
    });
  }

  std::string GetAppsFlyerId() const override {
    Call("getAppsFlyerId", {});
    auto device = device_.lock();
    if (!device) return {};
    if (device->config().attribution.installId) return *device->config().attribution.installId;
    return device->state().GetOrMake("attribution_install_id", [] { return Digits(13) + "-" + Digits(19); });
  }

  void SetAdditionalData(const std::map<std::string, std::string>& customData) override {
    engine::NativeBundle data;
    for (const auto& [key, value] : customData) data.PutString(key, value);
    Call("setAdditionalData", {data});
  }

  void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                             const std::map<std::string, std::string>& parameters) override {
    engine::NativeBundle data;
    for (const auto& [key, value] : parameters) data.PutString(key, value);
    Call("attributeAndOpenStore", {appId, campaign, data});
    const std::string link = "market://details?id=" + appId + "&referrer=af_campaign%3D" + campaign;
    engine::Application::OpenURL(link);
    auto device = device_.lock();
    if (!device || receiver_.empty()) return;
    device->Answer(device->config().answerSeconds, [receiver = receiver_, link] {
      engine::SendMessage(receiver, "onOpenStoreLinkGenerated", link);
    });
  }

  void UpdateServerUninstallToken(const std::string& token) override {
    // A push token is a credential of the install: the log keeps only that one was given.
    Call("updateServerUninstallToken", {token.empty() ? "" : "<token>"});
  }

 private:
  void Call(const char* method, engine::NativeArgs args) const {
    if (auto bridge = bridge_.lock())
      bridge->Record(engine::NativeCrossing::Call, names::kAttributionClass, method, args);
  }

  std::weak_ptr<Device> device_;
  std::weak_ptr<engine::NativeBridge> bridge_;
  std::string receiver_;
  std::string appId_;
  bool started_ = false;
};

}  // namespace

void RegisterAttributionSdk(const std::shared_ptr<Device>& device) {
  Quorvex::Bridges::OutsideSdks::Install<IAttributionSdk>(
      std::make_shared<AttributionStandIn>(device, engine::NativeBridge::CurrentShared()));
}

}  // namespace device::detail
