// The display's metrics as the program reads them on a phone: the current activity's
// "getWindowManager" gives an "android.view.WindowManager" whose "getDefaultDisplay" gives an
// "android.view.Display"; its "getMetrics"(metrics) fills an "android.util.DisplayMetrics" (made
// with its constructor) with the fields widthPixels, heightPixels (int), xdpi and ydpi (float),
// from the configuration's `screen`.

#include <mutex>

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_instance.h"

namespace device::detail {

namespace {

constexpr const char* kMetricsClass = "android.util.DisplayMetrics";

// A DisplayMetrics object: zero until a display fills it.
class DisplayMetrics : public engine::NativeInstance {
 public:
  DisplayMetrics() : NativeInstance(kMetricsClass) {
    AddField("widthPixels", [this] { return engine::NativeValue(Read().widthPixels); });
    AddField("heightPixels", [this] { return engine::NativeValue(Read().heightPixels); });
    AddField("xdpi", [this] { return engine::NativeValue(static_cast<float>(Read().xdpi)); });
    AddField("ydpi", [this] { return engine::NativeValue(static_cast<float>(Read().ydpi)); });
  }
  void Fill(const ScreenSettings& screen) {
    std::lock_guard lock(mutex_);
    values_ = screen;
  }

 private:
  ScreenSettings Read() const {
    std::lock_guard lock(mutex_);
    return values_;
  }
  mutable std::mutex mutex_;
  ScreenSettings values_{0, 0, 0, 0};
};

}  // namespace

void AddWindowManager(engine::NativeInstance& activity, const std::shared_ptr<Device>& device) {
  const ScreenSettings screen = device->config().screen;
  auto display = std::make_shared<engine::NativeInstance>("android.view.Display");
  display->AddMethod("getMetrics", [screen](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    auto metrics = std::dynamic_pointer_cast<DisplayMetrics>(args.Object(0));
    if (!metrics)
      throw engine::NativeException("android.view.Display", "getMetrics", "expects a DisplayMetrics");
    metrics->Fill(screen);
    return engine::NativeValue();
  });
  auto windowManager = std::make_shared<engine::NativeInstance>("android.view.WindowManager");
  windowManager->AddMethod("getDefaultDisplay", [display](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(display);
  });
  activity.AddMethod("getWindowManager", [windowManager](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(windowManager);
  });
}

void RegisterDisplayMetrics(engine::NativeBridge& bridge) {
  auto cls = std::make_shared<engine::NativeInstance>(kMetricsClass);
  cls->AddMethod(std::string(engine::kNativeConstructor), [](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(std::make_shared<DisplayMetrics>());
  });
  bridge.RegisterClass(cls);
}

}  // namespace device::detail
