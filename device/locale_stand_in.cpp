// "java.util.Locale": "getDefault" answers the device's locale (a Locale with "getLanguage",
// "getCountry" and "toString"), or null when the configured locale is empty.

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"

namespace device::detail {

void RegisterLocale(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  constexpr const char* kClass = "java.util.Locale";
  const std::string tag = device->config().locale;
  // "en_US" or "en-US": language, then country; further parts (variants) are kept out of both.
  std::string language = tag, country;
  if (auto cut = tag.find_first_of("_-"); cut != std::string::npos) {
    language = tag.substr(0, cut);
    country = tag.substr(cut + 1);
    if (auto more = country.find_first_of("_-"); more != std::string::npos) country.resize(more);
  }
  std::shared_ptr<engine::NativeInstance> locale;
  if (!tag.empty()) {
    locale = std::make_shared<engine::NativeInstance>(kClass);
    locale->AddMethod("getLanguage", [language](const engine::NativeArgs& args) {
      args.ExpectCount(0);
      return engine::NativeValue(language);
    });
    locale->AddMethod("getCountry", [country](const engine::NativeArgs& args) {
      args.ExpectCount(0);
      return engine::NativeValue(country);
    });
    locale->AddMethod("toString", [language, country](const engine::NativeArgs& args) {
      args.ExpectCount(0);
      return engine::NativeValue(country.empty() ? language : language + "_" + country);
    });
  }
  auto cls = std::make_shared<engine::NativeInstance>(kClass);
  cls->AddMethod("getDefault", [locale](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    return engine::NativeValue(locale);
  });
  bridge.RegisterClass(cls);
}

}  // namespace device::detail
