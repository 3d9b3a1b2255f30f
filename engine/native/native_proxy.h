#pragma once
// A listener proxy: a program-side object that implements a named native interface and receives
// the native side's callbacks by name.
//
//   auto listener = engine::NativeProxy::Create("com.x.EngineProxyListener",
//                                               engine::NativeProxy::Delivery::MainThread);
//   listener->On("OnFetchSucceeded", [this](const engine::NativeArgs&) { ReadValues(); });
//   instance.Call("setEngineProxyListener", listener);
//
// The native side may call back on any thread. Each callback is recorded in the device call log
// when it arrives. With Delivery::CallingThread the handler runs on the native side's thread
// (it may only complete tasks or do thread-safe work); with Delivery::MainThread it is posted to
// the main thread's dispatcher and runs at its next drain (at once when the callback comes on the
// main thread) — receivers that touch stored settings, scene objects or events ask for that.
// Disconnect() stops the handlers: a posted callback that has not run yet is dropped, and a
// handler running on another thread is waited for.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/native/native_value.h"

namespace engine {

class NativeBridge;

class NativeProxy : public std::enable_shared_from_this<NativeProxy> {
  struct Token {};

 public:
  enum class Delivery { CallingThread, MainThread };
  using Handler = std::function<void(const NativeArgs&)>;

  // A proxy of the current runtime's bridge (main thread).
  static std::shared_ptr<NativeProxy> Create(std::string interfaceName,
                                             Delivery delivery = Delivery::CallingThread);
  NativeProxy(Token, std::string interfaceName, Delivery delivery, std::shared_ptr<NativeBridge> bridge);

  // Sets the handler of a callback; before the proxy is handed to the native side.
  NativeProxy& On(std::string method, Handler handler);

  // The native side calls back (any thread). Throws NativeException for a callback the proxy does
  // not implement; a handler's own failure reaches the caller on the calling thread and is logged
  // on the main thread.
  void Invoke(std::string_view method, NativeArgs args);
  template <class... A>
  void Callback(std::string_view method, A&&... args) {
    Invoke(method, NativeArgs({NativeValue(std::forward<A>(args))...}));
  }

  // Stops every handler (see above). Safe to call again, from any thread.
  void Disconnect();
  bool connected() const;

  const std::string& interfaceName() const { return interfaceName_; }
  Delivery delivery() const { return delivery_; }

 private:
  // A handler with its name; shared so that a posted callback keeps it while the map changes.
  struct Entry {
    std::string method;
    Handler handler;
  };
  void Run(const Entry& entry, NativeArgs& args);
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  const std::string interfaceName_;
  const Delivery delivery_;
  const std::shared_ptr<NativeBridge> bridge_;
  // Held while a handler runs, so Disconnect waits for it; recursive so a handler may disconnect.
  mutable std::recursive_mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Entry>, Hash, std::equal_to<>> handlers_;
  bool connected_ = true;
};

}  // namespace engine
