// The audience network's settings as the mediation provider reaches them through the bridge:
// "com.facebook.ads.AdSettings" with the static "setDataProcessingOptions"(options, country,
// state), where options is a native text array made by "java.lang.reflect.Array"'s
// "newInstance"(class, length) from the class that "java.lang.Class"'s "forName" gives.

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_instance.h"

namespace device::detail {

namespace {
constexpr const char* kClassClass = "java.lang.Class";
constexpr const char* kArrayClass = "java.lang.reflect.Array";
constexpr const char* kAdSettingsClass = "com.facebook.ads.AdSettings";

// The classes the device can name.
bool KnownClass(const std::string& name) { return name == "java.lang.String" || name == "java.lang.Object"; }
}  // namespace

// The three classes form a chain in which each step knows the previous one's result by its class
// name: the record "forName" returns is what "newInstance" demands as its type, and the array
// record made there is what "setDataProcessingOptions" demands. Changing how one names its result
// breaks the next.
void RegisterAudienceNetwork(engine::NativeBridge& bridge) {
  auto classes = std::make_shared<engine::NativeInstance>(kClassClass);
  classes->AddMethod("forName", [](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    const std::string name = args.String(0);
    if (!KnownClass(name)) throw engine::NativeException(kClassClass, "forName", "class not found: " + name);
    // The record's own class name is kClassClass and the class it stands for is in its "name"
    // field; "newInstance" reads both.
    return engine::NativeValue(engine::MakeNativeRecord(kClassClass, {{"name", name}}));
  });
  bridge.RegisterClass(classes);

  auto arrays = std::make_shared<engine::NativeInstance>(kArrayClass);
  arrays->AddMethod("newInstance", [](const engine::NativeArgs& args) {
    args.ExpectCount(2);
    auto type = args.Object(0);
    const int length = args.Int(1);
    if (!type || type->className() != kClassClass)
      throw engine::NativeException(kArrayClass, "newInstance", "the first argument must be a class");
    // Zero passes, since an empty array is a legal one.
    if (length < 0) throw engine::NativeException(kArrayClass, "newInstance", "negative array size");
    const std::string element = type->GetField("name").AsString() ? *type->GetField("name").AsString() : "";
    // Only the length is kept, no elements. The name follows the Java runtime's form for object
    // arrays: "java.lang.String" becomes "[Ljava.lang.String;", the exact text the settings class
    // compares with.
    return engine::NativeValue(engine::MakeNativeRecord("[L" + element + ";", {{"length", length}}));
  });
  bridge.RegisterClass(arrays);

  auto settings = std::make_shared<engine::NativeInstance>(kAdSettingsClass);
  settings->AddMethod("setDataProcessingOptions", [](const engine::NativeArgs& args) {
    args.ExpectCount(3);
    auto options = args.Object(0);
    if (!options || options->className() != "[Ljava.lang.String;")
      throw engine::NativeException(kAdSettingsClass, "setDataProcessingOptions",
                                    "options must be a text array");
    // Country and state are fetched only so that the arguments are checked; the values are
    // dropped.
    args.Int(1);
    args.Int(2);
    return engine::NativeValue();
  });
  bridge.RegisterClass(settings);
}

}  // namespace device::detail
