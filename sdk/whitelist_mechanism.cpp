/*
 * Asks the Android package manager, through the engine's native bridge, whether an app can be
 * launched. A failed lookup gives the same false as an absent app, so callers cannot tell the two
 * apart; only an exception leaves a warning in the log.
 */
#include "sdk/whitelist_mechanism.h"

#include <exception>

#include "engine/core/static_reset.h"
#include "engine/native/native_object.h"
#include "framework/logger/log.h"

namespace Talvex::Zeph {

WhitelistMechanism* WhitelistMechanism::instance = nullptr;

namespace {
// Clears the static pointer on an engine reset, so that it does not carry over from one run to the
// next.
engine::StaticReset resetWhitelist([] { WhitelistMechanism::instance = nullptr; });

constexpr const char* kPlayer = "com.wendlow.engine.Player";
constexpr const char* kSocialApps[] = {"com.facebook.orca", "com.facebook.mlite", "com.facebook.lite",
                                       "com.facebook.katana"};
}  // namespace

WhitelistMechanism::WhitelistMechanism() { instance = this; }

WhitelistMechanism::~WhitelistMechanism() {
  // If a newer object has already taken over `instance`, destroying the older one must leave that
  // pointer alone.
  if (instance == this) instance = nullptr;
}

bool WhitelistMechanism::HasApp(const std::string& productName) {
  try {
    engine::NativeClass player(kPlayer);
    engine::NativeObject activity = player.GetStatic<engine::NativeObject>("currentActivity");
    if (!activity) return false;
    engine::NativeObject packageManager = activity.Call<engine::NativeObject>("getPackageManager");
    if (!packageManager) return false;
    engine::NativeObject intent =
        packageManager.Call<engine::NativeObject>("getLaunchIntentForPackage", productName);
    // A null intent means that the package is absent or has nothing to launch; an installed
    // package without a launcher entry therefore counts as missing.
    return !intent.IsNull();
  } catch (const std::exception& e) {
    Quorvex::Log::Warning(std::string("ZephSDK :: HasApp: ") + e.what());
    return false;
  }
}

bool WhitelistMechanism::IsFbInstalled() {
  // Stops at the first app found, so the later packages are queried only when the earlier ones are
  // missing.
  for (const char* app : kSocialApps)
    if (HasApp(app)) return true;
  return false;
}

}  // namespace Talvex::Zeph
