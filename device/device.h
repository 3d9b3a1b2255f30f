#pragma once
// The phone's side on a desktop: the stand-ins of the publisher's native classes, registered by
// class name with the engine's native bridge, their configuration (device_config.h), their kept
// state (device_state.h) and the clock on which their answers arrive.
//
// Answers that a phone gives later, on a thread of its own (the advertising identifier, the app
// instance identifier, remote-configuration answers), come from the device's worker thread once
// their delay in unscaled time has passed: at the end of the first frame whose unscaled time
// reaches the delay, and that frame waits for the worker to finish. A paused game does not stop
// them, and a headless run (virtual clock) repeats exactly for a seed.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/device_config.h"
#include "device/device_state.h"

namespace engine {
class NativeBridge;
}

namespace device {

class Device {
 public:
  Device(DeviceConfig config, std::string folder, std::weak_ptr<engine::NativeBridge> bridge);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const DeviceConfig& config() const { return config_; }
  // <data>/device
  const std::string& folder() const { return folder_; }
  DeviceState& state() { return state_; }

  // Runs `answer` on the device's worker thread once delaySeconds of unscaled time have passed
  // (see above). Any thread. Answers due in the same frame run in the order of their due times,
  // then of scheduling.
  void Answer(double delaySeconds, std::function<void()> answer);
  std::size_t pendingAnswers() const;

  // Runs every answer due at `now` on the worker and waits for them (the frame loop, main
  // thread). Answers scheduled meanwhile wait for a later frame.
  void RunDueAnswers(double now);
  // Drops what is pending and stops the worker (the runtime's end).
  void Shutdown();

 private:
  struct Pending {
    double due;
    std::uint64_t sequence;
    std::function<void()> answer;
  };
  void WorkerLoop();

  DeviceConfig config_;
  std::string folder_;
  DeviceState state_;
  std::weak_ptr<engine::NativeBridge> bridge_;

  mutable std::mutex mutex_;  // pending_, sequence_, shutdown_
  std::vector<Pending> pending_;
  std::uint64_t sequence_ = 0;
  bool shutdown_ = false;

  // The worker: one batch at a time, handed over and waited for.
  std::mutex workerMutex_;
  std::condition_variable workerWake_;
  std::condition_variable workerDone_;
  std::vector<std::function<void()>> batch_;
  bool batchReady_ = false;
  bool stopWorker_ = false;
  std::thread worker_;
};

// The --device file every later Install reads (empty: none). Process-wide: a program option.
void UseDeviceFile(std::string path);
const std::string& DeviceFile();
// Whether `path` is a device file that can be used; otherwise the problems, one per line.
bool CheckDeviceFile(const std::string& path, std::string* problems);

// Installs the phone's side into the current runtime (main thread): reads the configuration
// (resources/device.json, <data>/device.json, the --device file), keeps its state in
// <data>/device/, registers the stand-in classes with the native bridge and sets the
// application identifier. Returns the configuration's problems (also logged as warnings).
// Installing again replaces the device.
std::vector<std::string> Install();
// The same with a configuration of the caller's (tests).
void Install(DeviceConfig config);
// The device of the current runtime, or null (main thread).
Device* Current();

}  // namespace device
