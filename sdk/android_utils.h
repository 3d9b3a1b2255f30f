#pragma once
// Store detection: which store the build is for (by its application identifier) and whether
// the device offers only the Huawei store's mobile services.

namespace Talvex::Zeph {

class AndroidUtils {
 public:
  enum class Storefront { GooglePlayStore = 0, HuaweiAppGallery = 1 };

  // HuaweiAppGallery when the application identifier ends with ".huawei".
  static Storefront GetCurrentStorefront();
  // The device-utility object's answer, or the local parameter "FORCE_HMS" equal to "true" in any
  // case; asked once per run, then served from a cache. A failing native call counts as false.
  static bool IsHmsOnly();
};

}  // namespace Talvex::Zeph
