// The engine's current activity and its package manager, as the program reaches them on a phone:
// "com.wendlow.engine.Player" has the static field "currentActivity" (an "android.app.Activity"
// with "getPackageName" and "getPackageManager"); the package manager's
// "getLaunchIntentForPackage"(name) answers an "android.content.Intent" for each of
// installed_apps (and the application itself), null for any other package. Its
// "getWindowManager" leads to the display metrics (screen_metrics_stand_in.cpp).

#include <algorithm>
#include <stdexcept>

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"

namespace device::detail {

void RegisterActivity(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  const DeviceConfig& config = device->config();
  std::vector<std::string> installed = config.installedApps;
  installed.push_back(config.applicationId);

  auto packageManager = std::make_shared<engine::NativeInstance>("android.content.pm.PackageManager");
  packageManager->AddMethod("getLaunchIntentForPackage", [installed](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    std::string name = args.String(0);
    if (std::find(installed.begin(), installed.end(), name) == installed.end()) return engine::NativeValue();
    return engine::NativeValue(engine::MakeNativeRecord("android.content.Intent", {{"package", name}}));
  });

  auto activity = std::make_shared<engine::NativeInstance>("android.app.Activity");
  activity->AddMethod("getPackageName", [id = config.applicationId](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(id);
  });
  activity->AddMethod("getPackageManager", [packageManager](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(packageManager);
  });

  // System screens: "startActivity"(intent) takes an intent made by "android.content.Intent"'s
  // constructor with an action text; the desktop has no settings screens to open, so the call is
  // only recorded.
  activity->AddMethod("startActivity", [](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    if (!args.Object(0)) throw std::invalid_argument("startActivity: the intent is null");
    return engine::NativeValue();
  });
  auto intentClass = std::make_shared<engine::NativeInstance>("android.content.Intent");
  intentClass->AddMethod("<init>", [](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    return engine::NativeValue(
        engine::MakeNativeRecord("android.content.Intent", {{"action", args.String(0)}}));
  });
  bridge.RegisterClass(intentClass);

  AddWindowManager(*activity, device);

  auto player = std::make_shared<engine::NativeInstance>("com.wendlow.engine.Player");
  player->AddConstant("currentActivity", engine::NativeValue(activity));
  bridge.RegisterClass(player);
}

}  // namespace device::detail
