/*
 * Derives the store from the end of the application identifier, and the Huawei-only answer from a
 * native object or a local parameter. The second answer is kept in hmsOnly, so later calls use
 * neither source until the static reset empties it.
 */
#include "sdk/android_utils.h"

#include <optional>
#include <string>

#include "engine/app/application.h"
#include "engine/core/static_reset.h"
#include "engine/native/native_object.h"
#include "framework/logger/log.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph {
namespace {

// Empty means not asked yet, which is different from a known false.
std::optional<bool> hmsOnly;
engine::StaticReset resetHms([] { hmsOnly.reset(); });

constexpr const char* kDeviceUtilities = "com.quorvex.nativeutilities.DeviceUtilities";

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The length check must come first: for "abc" and ".huawei", 3 - 7 would wrap around as an
  // unsigned number and compare would throw std::out_of_range.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

AndroidUtils::Storefront AndroidUtils::GetCurrentStorefront() {
  return EndsWith(engine::Application::identifier(), ".huawei") ? Storefront::HuaweiAppGallery
                                                                : Storefront::GooglePlayStore;
}

bool AndroidUtils::IsHmsOnly() {
  if (hmsOnly) return *hmsOnly;
  bool native = false;
  try {
    engine::NativeClass utilities(kDeviceUtilities);
    engine::NativeObject shared = utilities.CallStatic<engine::NativeObject>("getInstance");
    if (shared) native = shared.Call<bool>("IsHmsOnly");
  } catch (const std::exception& e) {
    // A device without the utility object offers the usual services.
    Quorvex::Log::Warning(std::string("ZephSDK :: IsHmsOnly: ") + e.what());
  }
  // The result is cached even after a failed native call, so that call is not tried again. The
  // parameter is read only when native is false.
  hmsOnly = native || Lower(ZephSDK::GetLocalParameter("FORCE_HMS")) == "true";
  return *hmsOnly;
}

}  // namespace Talvex::Zeph
