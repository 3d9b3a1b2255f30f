#include "crosspromo/ad_filter.h"

#include <mutex>
#include <unordered_map>

#include "engine/native/native_object.h"

namespace Quorvex::CrossPromo {

struct LocalAdFilter::State {
  std::mutex mutex;
  // Bundle identifier -> installed. Queue scans ask for every element on every pick; the
  // package manager is asked once per app.
  std::unordered_map<std::string, bool> installed;
};

LocalAdFilter::LocalAdFilter() : state_(std::make_unique<State>()) {}
LocalAdFilter::~LocalAdFilter() = default;

void LocalAdFilter::Initialize() {}

void LocalAdFilter::Deinitialize() {
  std::lock_guard lock(state_->mutex);
  state_->installed.clear();
}

namespace {
// Whether the package manager has a launch intent for the package; any error: not installed.
bool IsInstalled(const std::string& bundleId) {
  try {
    engine::NativeClass player("com.wendlow.engine.Player");
    engine::NativeObject activity = player.GetStatic<engine::NativeObject>("currentActivity");
    if (!activity) return false;
    engine::NativeObject packages = activity.Call<engine::NativeObject>("getPackageManager");
    if (!packages) return false;
    engine::NativeObject intent = packages.Call<engine::NativeObject>("getLaunchIntentForPackage", bundleId);
    return !intent.IsNull();
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

bool LocalAdFilter::CanShowAd(const AdFilterArgs& args) {
  if (args.bundleId.empty()) return true;
  std::lock_guard lock(state_->mutex);
  auto found = state_->installed.find(args.bundleId);
  if (found == state_->installed.end())
    found = state_->installed.emplace(args.bundleId, IsInstalled(args.bundleId)).first;
  return !found->second;
}

}  // namespace Quorvex::CrossPromo
