#include "framework/metadata/android_advertising_identifier_status_provider.h"

#include "engine/native/native_object.h"

namespace Quorvex::Advertisements {

AndroidAdvertisingIdentifierStatusProvider::~AndroidAdvertisingIdentifierStatusProvider() {
  if (listener_) listener_->Disconnect();
}

void AndroidAdvertisingIdentifierStatusProvider::RequestAdvertisingIdentifierStatus() {
  if (listener_) listener_->Disconnect();
  listener_ = engine::NativeProxy::Create(kListenerInterface, engine::NativeProxy::Delivery::CallingThread);
  // The listener holds the request, not the provider: an answer after the provider is gone
  // still completes (or finds nobody waiting).
  listener_->On("onAdvertisingIdentifierStatusReceived",
                [request = request()](const engine::NativeArgs& args) {
                  args.ExpectCount(3);
                  // The limit-tracking flag (argument 2) is not part of the status.
                  request->DeliverStatus(
                      std::make_shared<AdvertisingIdentifierStatus>(args.String(0), args.String(1), true));
                });
  engine::NativeClass advertisements(kNativeClass);
  engine::NativeObject instance = advertisements.CallStatic<engine::NativeObject>("getInstance");
  instance.Call("setEngineProxyListener", listener_);
  instance.Call("determineAdvertisingInfo");
}

}  // namespace Quorvex::Advertisements
