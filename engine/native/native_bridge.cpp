/*
 * Keeps one bridge per runtime, which logs crossings, holds the native classes by name and hands
 * work to the main thread. CurrentShared makes the bridge on first use and gives it to a
 * BridgeSubsystem, which feeds it the frame time and closes it when the runtime ends. The global
 * slot is guarded by gMutex, the class map and dispatcher pointer by mutex_, and the time and
 * closed flag are atomics. Shared pointers may keep a closed bridge alive, but work posted to it
 * is dropped.
 */
#include "engine/native/native_bridge.h"

#include <filesystem>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/io/append_writer.h"
#include "engine/native/detail/call_log_line.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_instance.h"
#include "engine/task/dispatcher.h"

namespace engine {

namespace {

// The bridge of the current runtime. A process-wide slot rather than a subsystem lookup, so that
// other threads can reach it without touching the runtime's subsystem list.
std::mutex gMutex;
std::shared_ptr<NativeBridge> gBridge;
// Only compared with the current runtime, never dereferenced, so that a bridge made for another
// runtime is not handed out.
const Runtime* gRuntime = nullptr;

// Ties the bridge to its runtime: keeps the time other threads see, and closes the bridge when
// the runtime ends.
class BridgeSubsystem : public Subsystem {
 public:
  std::shared_ptr<NativeBridge> bridge;
  int priority() const override { return -1000; }
  void OnUpdate(float) override {
    if (bridge) bridge->SetFrameTime(Time::realtimeAsDouble);
  }
  ~BridgeSubsystem() override {
    if (!bridge) return;
    bridge->Close();
    std::lock_guard lock(gMutex);
    // The slot may already hold another runtime's bridge, which must stay.
    if (gBridge == bridge) {
      gBridge.reset();
      gRuntime = nullptr;
    }
  }
};

}  // namespace

std::shared_ptr<NativeBridge> NativeBridge::CurrentShared() {
  Runtime* runtime = Runtime::CurrentOrNull();
  {
    std::lock_guard lock(gMutex);
    if (gBridge && runtime && gRuntime == runtime) return gBridge;
  }
  if (!runtime) throw NativeException("", "", "the native bridge needs a running engine");
  if (!runtime->dispatcher().IsMainThread())
    throw NativeException("", "", "the native bridge is first reached from the main thread");
  // Only the main thread gets this far, so two threads cannot both make a bridge, and the
  // constructor's file work runs without gMutex held.
  auto bridge = std::make_shared<NativeBridge>(Application::persistentDataPath(), &runtime->dispatcher());
  {
    std::lock_guard lock(gMutex);
    gBridge = bridge;
    gRuntime = runtime;
  }
  runtime->GetSubsystem<BridgeSubsystem>().bridge = bridge;
  return bridge;
}

NativeBridge& NativeBridge::Current() { return *CurrentShared(); }

NativeBridge::NativeBridge(std::string dataDir, Dispatcher* dispatcher)
    : mainThread_(std::this_thread::get_id()), dispatcher_(dispatcher) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(dataDir) / "device";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Debug::LogError("Cannot make the device folder " + folder.string() + ": " + ec.message());
  callLogPath_ = (folder / "calls.jsonl").string();
  // A missing log sets ec and is skipped. The test is strict: 33554432 bytes stay in place,
  // 33554433 are moved. The rename has to come before the writer is made on the same path.
  if (auto size = fs::file_size(callLogPath_, ec); !ec && size > kRotateBytes) {
    fs::rename(callLogPath_, callLogPath_ + ".1", ec);
    if (ec) Debug::LogWarning("Cannot set the old call log aside: " + ec.message());
  }
  callLog_ = std::make_unique<io::AppendWriter>(callLogPath_);
  frameTime_.store(Time::realtimeAsDouble, std::memory_order_relaxed);
}

NativeBridge::~NativeBridge() = default;

void NativeBridge::RegisterClass(std::shared_ptr<NativeInstance> classObject) {
  if (!classObject) return;
  std::lock_guard lock(mutex_);
  std::string name = classObject->className();
  classes_.insert_or_assign(std::move(name), std::move(classObject));
}

void NativeBridge::UnregisterClass(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto it = classes_.find(name); it != classes_.end()) classes_.erase(it);
}

// The caller shares ownership, so the class it got outlives a later UnregisterClass.
std::shared_ptr<NativeInstance> NativeBridge::FindClass(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

double NativeBridge::Now() const {
  if (IsMainThread() && !closed()) return Time::realtimeAsDouble;
  return frameTime_.load(std::memory_order_relaxed);
}

void NativeBridge::Record(NativeCrossing kind, std::string_view className, std::string_view method,
                          const NativeArgs& args) {
  // One scratch line per thread: formatting allocates nothing once it has grown.
  thread_local std::string line;
  line.clear();
  detail::AppendCallLogLine(line, Now(), kind, className, method, args);
  callLog_->Append(line);
}

void NativeBridge::FlushCallLog() { callLog_->Flush(); }

void NativeBridge::PostToMainThread(std::function<void()> fn) {
  if (IsMainThread()) {
    if (!closed()) fn();
    return;
  }
  Post(std::move(fn));
}

void NativeBridge::Post(std::function<void()> fn) {
  // Held while posting, so that Close cannot clear dispatcher_ between the test and the call.
  std::lock_guard lock(mutex_);
  if (dispatcher_) dispatcher_->Post(std::move(fn));
}

void NativeBridge::Close() {
  if (closed_.exchange(true, std::memory_order_acq_rel)) return;
  // With closed_ set, Now() reads frameTime_ on the main thread too, so the final time is stored
  // here.
  frameTime_.store(Time::realtimeAsDouble, std::memory_order_relaxed);
  // Swapped out under the lock but destroyed outside it: a destructor that calls back into the
  // bridge would otherwise deadlock on mutex_.
  decltype(classes_) classes;
  {
    std::lock_guard lock(mutex_);
    dispatcher_ = nullptr;
    classes.swap(classes_);
  }
  // The native side goes with the runtime; its objects may hold listeners and state.
  classes.clear();
  // Comes last so that lines recorded while the classes are destroyed are flushed too.
  callLog_->Flush();
}

}  // namespace engine
