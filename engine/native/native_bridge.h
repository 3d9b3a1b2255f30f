#pragma once
// The native bridge of the running engine: the registry of native classes by name (filled by
// device/ or by a test), the device call log, and the count of native handles the program holds.
// One per runtime, made on first use on the main thread and closed when the runtime ends.
//
// The device call log, <data>/device/calls.jsonl, holds every crossing of the bridge — a call into
// a native class or object, a listener callback, a message to a scene object — one JSON object
// per line:
//   {"t": 1.5, "kind": "call", "class": "com.x.Y", "method": "m", "args": [3600, "a", true]}
// "t" is unscaled seconds since the runtime started. Arguments are JSON values: booleans, numbers,
// texts, bundles as objects, null; a native object is the text "object:<class>", a listener
// proxy "proxy:<interface>". A background writer keeps the disk off the frame; the log is written
// out when the runtime ends. A log over 32 MB at start-up is kept as calls.jsonl.1 and a new one
// begun.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/native/native_value.h"

namespace engine {

class Dispatcher;
namespace io {
class AppendWriter;
}

enum class NativeCrossing { Call, Callback, Message };

class NativeBridge {
 public:
  static constexpr std::uintmax_t kRotateBytes = 32ull * 1024 * 1024;

  // The current runtime's bridge, made on first use. Throws NativeException when there is no
  // runtime, or when it does not exist yet and the caller is not on the main thread.
  static NativeBridge& Current();
  static std::shared_ptr<NativeBridge> CurrentShared();

  NativeBridge(std::string dataDir, Dispatcher* dispatcher);
  ~NativeBridge();
  NativeBridge(const NativeBridge&) = delete;
  NativeBridge& operator=(const NativeBridge&) = delete;

  // Registers the native side of a class under its class name, replacing one of that name.
  void RegisterClass(std::shared_ptr<NativeInstance> classObject);
  void UnregisterClass(std::string_view name);
  // The class registered under name, or null.
  std::shared_ptr<NativeInstance> FindClass(std::string_view name) const;

  // Appends one crossing to the call log. Any thread. Outside SDKs' stand-ins record their calls
  // here too.
  void Record(NativeCrossing kind, std::string_view className, std::string_view method,
              const NativeArgs& args);
  // Blocks until the call log so far is on disk.
  void FlushCallLog();
  // <data>/device/calls.jsonl.
  const std::string& callLogPath() const { return callLogPath_; }

  // Unscaled seconds since the runtime started. Any thread: other threads see the time of the
  // frame in progress (or the last one).
  double Now() const;
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  // Runs fn on the main thread at its next dispatch (at once when called there). Any thread;
  // dropped once the runtime has ended.
  void PostToMainThread(std::function<void()> fn);
  // Queues fn for the main thread's next dispatch, also when called there. Any thread.
  void Post(std::function<void()> fn);

  // Native handles (classes and objects) the program holds and has not released.
  std::int64_t liveHandles() const { return liveHandles_.load(std::memory_order_relaxed); }
  void AddHandle() { liveHandles_.fetch_add(1, std::memory_order_relaxed); }
  void RemoveHandle() { liveHandles_.fetch_sub(1, std::memory_order_relaxed); }

  // True once the runtime that made the bridge has ended; calls then fail.
  bool closed() const { return closed_.load(std::memory_order_acquire); }
  // Flushes the log, drops the classes and stops main-thread posting (the runtime's end).
  void Close();
  // The time seen by other threads; the frame loop sets it every frame.
  void SetFrameTime(double unscaledSeconds) { frameTime_.store(unscaledSeconds, std::memory_order_relaxed); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  const std::thread::id mainThread_;
  std::string callLogPath_;
  std::unique_ptr<io::AppendWriter> callLog_;
  mutable std::mutex mutex_;  // classes_, dispatcher_, callLog_ replacement
  std::unordered_map<std::string, std::shared_ptr<NativeInstance>, Hash, std::equal_to<>> classes_;
  Dispatcher* dispatcher_;
  std::atomic<double> frameTime_{0};
  std::atomic<std::int64_t> liveHandles_{0};
  std::atomic<bool> closed_{false};
};

}  // namespace engine
