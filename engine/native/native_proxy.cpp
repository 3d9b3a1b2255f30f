/*
 * Routes a callback that arrives by name, on any thread, to the handler registered for it. Invoke
 * labels and records the arguments, looks the entry up under the mutex, then runs it directly or
 * posts it to the main thread. Both ways end in Run, which tests connected_ again because
 * Disconnect may have come in between.
 */
#include "engine/native/native_proxy.h"

#include "engine/native/native_bridge.h"
#include "engine/native/native_exception.h"

namespace engine {

std::shared_ptr<NativeProxy> NativeProxy::Create(std::string interfaceName, Delivery delivery) {
  return std::make_shared<NativeProxy>(Token{}, std::move(interfaceName), delivery,
                                       NativeBridge::CurrentShared());
}

NativeProxy::NativeProxy(Token, std::string interfaceName, Delivery delivery,
                         std::shared_ptr<NativeBridge> bridge)
    : interfaceName_(std::move(interfaceName)), delivery_(delivery), bridge_(std::move(bridge)) {}

NativeProxy& NativeProxy::On(std::string method, Handler handler) {
  // The name is copied here because the original is moved into the map key below.
  auto entry = std::make_shared<const Entry>(Entry{method, std::move(handler)});
  std::lock_guard lock(mutex_);
  handlers_.insert_or_assign(std::move(method), std::move(entry));
  return *this;
}

void NativeProxy::Invoke(std::string_view method, NativeArgs args) {
  args.SetContext(interfaceName_, method);
  bridge_->Record(NativeCrossing::Callback, interfaceName_, method, args);
  std::shared_ptr<const Entry> entry;
  {
    std::lock_guard lock(mutex_);
    if (!connected_) return;
    auto it = handlers_.find(method);
    if (it == handlers_.end())
      throw NativeException(
          interfaceName_, std::string(method),
          "listener '" + interfaceName_ + "' has no callback '" + std::string(method) + "'");
    entry = it->second;
  }
  if (delivery_ == Delivery::MainThread && !bridge_->IsMainThread()) {
    // The closure owns the proxy, the entry and the arguments, so a posted call outlives the
    // caller's references to them.
    bridge_->PostToMainThread([self = shared_from_this(), entry = std::move(entry),
                               args = std::move(args)]() mutable { self->Run(*entry, args); });
    return;
  }
  Run(*entry, args);
}

void NativeProxy::Run(const Entry& entry, NativeArgs& args) {
  // The caller holds the entry, so the handler may replace itself or disconnect the proxy.
  std::lock_guard lock(mutex_);
  if (!connected_) return;
  // The method view set by Invoke may point at the caller's text, gone by the time a posted call
  // runs; the entry's own name is still there.
  args.SetContext(interfaceName_, entry.method);
  entry.handler(args);
}

void NativeProxy::Disconnect() {
  std::lock_guard lock(mutex_);
  connected_ = false;
  handlers_.clear();
}

bool NativeProxy::connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

}  // namespace engine
