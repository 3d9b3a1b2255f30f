// "com.talvex.sdk.firebase.FCrashlytics": the crash-report client. Every call is taken as it is
// (and seen in the call log); arguments are checked as the client would.

#include "device/detail/stand_ins.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"

namespace device::detail {

void RegisterCrashReports(engine::NativeBridge& bridge) {
  auto cls = std::make_shared<engine::NativeInstance>("com.talvex.sdk.firebase.FCrashlytics");
  cls->AddMethod("setCustomKey", [](const engine::NativeArgs& args) {
    args.ExpectCount(2);
    args.String(0);
    auto kind = args[1].kind();
    if (kind == engine::NativeKind::Object || kind == engine::NativeKind::Proxy ||
        kind == engine::NativeKind::Bundle)
      args.String(1);  // reports the argument of the wrong kind
    return engine::NativeValue();
  });
  for (const char* textMethod : {"logMessage", "setUserId", "logException"})
    cls->AddMethod(textMethod, [](const engine::NativeArgs& args) {
      args.ExpectCount(1);
      args.String(0);
      return engine::NativeValue();
    });
  cls->AddMethod("setCrashlyticsCollectionEnabled", [](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    args.Bool(0);
    return engine::NativeValue();
  });
  bridge.RegisterClass(cls);
}

}  // namespace device::detail
