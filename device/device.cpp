/*
 * Runs a simulated device whose native classes answer later, from a worker thread. Answer queues a
 * function with its due time; at the end of each frame the subsystem calls RunDueAnswers, which
 * hands the due ones to the worker and blocks until they have run. One mutex guards the pending
 * list and another the batch passed to the worker. Install builds the device, shuts down the one
 * before it and registers the native classes; after Shutdown, new answers are dropped.
 */
#include "device/device.h"

#include <algorithm>
#include <filesystem>

#include "device/detail/stand_ins.h"
#include "engine/app/application.h"
#include "engine/app/resources.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/native/native_bridge.h"
#include "framework/core/property_tree.h"

namespace device {

namespace {

std::string& DeviceFileSlot() {
  static std::string path;
  return path;
}

// Holds the runtime's device and runs its due answers at the end of every frame.
class DeviceSubsystem : public engine::Subsystem {
 public:
  std::shared_ptr<Device> device;
  int priority() const override { return 1000; }
  void OnEndOfFrame() override {
    if (device) device->RunDueAnswers(engine::Time::realtimeAsDouble);
  }
  ~DeviceSubsystem() override {
    // Stops the worker with the runtime, even if something else still shares ownership of the
    // device.
    if (device) device->Shutdown();
  }
};

}  // namespace

// ---- Device ----------------------------------------------------------------------------------

Device::Device(DeviceConfig config, std::string folder, std::weak_ptr<engine::NativeBridge> bridge)
    : config_(std::move(config)),
      folder_(std::move(folder)),
      state_((std::filesystem::path(folder_) / "state.json").string()),
      bridge_(std::move(bridge)) {
  // Gives code that reads the document an empty tree rather than a null pointer.
  if (!config_.document) config_.document = std::make_shared<Quorvex::PropertyTree>();
}

Device::~Device() { Shutdown(); }

void Device::Answer(double delaySeconds, std::function<void()> answer) {
  double now = engine::Time::realtimeAsDouble;
  // The bridge's clock is preferred; the engine's real time serves only when the bridge is gone.
  if (auto bridge = bridge_.lock()) now = bridge->Now();
  // Written as a negation so that NaN, like a negative delay, becomes 0.
  if (!(delaySeconds >= 0)) delaySeconds = 0;
  std::lock_guard lock(mutex_);
  if (shutdown_) return;
  pending_.push_back({now + delaySeconds, sequence_++, std::move(answer)});
}

std::size_t Device::pendingAnswers() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void Device::RunDueAnswers(double now) {
  std::vector<Pending> due;
  {
    std::lock_guard lock(mutex_);
    if (shutdown_ || pending_.empty()) return;
    // Moves the answers that are not yet due to the front and takes the tail. With now = 5 and due
    // times 4, 7 and 5, 7 stays and 4 and 5 are taken.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) {
      return p.due > now + engine::Time::kDeadlineTolerance;
    });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
  }
  if (due.empty()) return;
  // Partitioning keeps queue order, not time order, so sort by due time; the sequence number
  // settles ties.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  // The pending list's mutex is already released, so an answer may itself call Answer; what it
  // adds waits for a later run.
  std::unique_lock lock(workerMutex_);
  if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  for (auto& p : due) batch_.push_back(std::move(p.answer));
  batchReady_ = true;
  workerWake_.notify_one();
  // Blocks the frame until the batch is done, so an answer must not wait for this thread.
  workerDone_.wait(lock, [&] { return !batchReady_; });
}

void Device::WorkerLoop() {
  std::unique_lock lock(workerMutex_);
  for (;;) {
    workerWake_.wait(lock, [&] { return batchReady_ || stopWorker_; });
    // A batch already handed over is still run before the worker stops, which also releases the
    // caller waiting for it.
    if (stopWorker_ && !batchReady_) return;
    auto batch = std::move(batch_);
    batch_.clear();
    // Answers run without the worker mutex held.
    lock.unlock();
    for (auto& answer : batch) {
      // Nothing thrown by an answer may end the worker.
      try {
        answer();
      } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("A device answer failed: ") + e.what());
      } catch (...) {
        engine::Debug::LogException("A device answer failed");
      }
    }
    // Destroys what the answers captured before the waiting frame is let go.
    batch.clear();
    lock.lock();
    batchReady_ = false;
    workerDone_.notify_all();
  }
}

void Device::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    // Set together with the clearing, under one lock, so no answer can slip in afterwards. Pending
    // answers are discarded, not run.
    shutdown_ = true;
    pending_.clear();
  }
  {
    std::lock_guard lock(workerMutex_);
    // Set under the mutex so the worker cannot miss the wake-up between testing its condition and
    // going to sleep.
    stopWorker_ = true;
  }
  workerWake_.notify_one();
  // Shutdown may run more than once, as the destructor calls it again; joinable is false after the
  // first join. A call from the worker skips the join, as a thread cannot join itself.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

// ---- installing ------------------------------------------------------------------------------

void UseDeviceFile(std::string path) { DeviceFileSlot() = std::move(path); }
const std::string& DeviceFile() { return DeviceFileSlot(); }

bool CheckDeviceFile(const std::string& path, std::string* problems) {
  DeviceConfigFiles files;
  files.extra = path;
  // Only the extra file is named, and only its own problems decide the result.
  auto load = LoadDeviceConfig(files);
  if (load.extraProblems.empty()) return true;
  if (problems) {
    problems->clear();
    for (const auto& line : load.extraProblems) *problems += line + "\n";
  }
  return false;
}

std::vector<std::string> Install() {
  auto files = DeviceConfigFilesFor(engine::Application::persistentDataPath(), engine::Resources::Root(),
                                    DeviceFile());
  auto load = LoadDeviceConfig(files);
  // Problems are logged and returned, but do not prevent the installation.
  for (const auto& line : load.problems) engine::Debug::LogWarning("Device configuration: " + line);
  Install(std::move(load.config));
  return load.problems;
}

void Install(DeviceConfig config) {
  auto bridge = engine::NativeBridge::CurrentShared();
  const std::string folder =
      (std::filesystem::path(engine::Application::persistentDataPath()) / "device").string();
  auto device = std::make_shared<Device>(std::move(config), folder, bridge);
  auto& holder = engine::Runtime::Current().GetSubsystem<DeviceSubsystem>();
  // Joins the old worker and drops its pending answers before the new device takes over.
  if (holder.device) holder.device->Shutdown();
  holder.device = device;
  detail::RegisterStandIns(*bridge, device);
  // Read from the device, since config was moved into it above.
  engine::Application::SetIdentifier(device->config().applicationId);
}

// The pointer does not own the device: it is good until the next Install or the end of the
// runtime. Null without a runtime or an installed device.
Device* Current() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  auto* holder = runtime->FindSubsystem<DeviceSubsystem>();
  return holder ? holder->device.get() : nullptr;
}

}  // namespace device
