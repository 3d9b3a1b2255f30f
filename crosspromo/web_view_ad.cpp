/*
 * Carries an ad's show result, impressions and clicks to the cross-promo service and to the ad's
 * own events. A successful show and an explicit Impress() share one flag, so whichever comes first
 * sends the impression and the other sends none. A click runs as a task that holds the ad until
 * the service has finished.
 */
#include "crosspromo/web_view_ad.h"

#include "crosspromo/cross_promo_service.h"
#include "framework/core/core.h"
#include "framework/core/exceptions.h"
#include "framework/json/json.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

WebViewAd::WebViewAd(AdUnit unit, std::string identifier, std::string localHostAssetUrl,
                     std::string localContentAssetUrl, DisplayedAdInfo info)
    : identifier(std::move(identifier)),
      localHostAssetUrl(std::move(localHostAssetUrl)),
      localContentAssetUrl(std::move(localContentAssetUrl)),
      currentlyDisplayedAdInfo(std::move(info)),
      unit_(unit) {}

bool WebViewAd::CheckUsable() const {
  if (!isDestroyed) return true;
  Exceptions::Throw(InvalidOperationException(kDisposedAdMessage));
  // Reached when Throw only reports the error, so callers must stop on the result.
  return false;
}

std::string WebViewAd::DisplayContent() const {
  return "{\"$asset_path_0$\":\"" + Serialization::Json::Escape(localContentAssetUrl) + "\"}";
}

void WebViewAd::OnShown(bool success) {
  if (!success) {
    ShowFailed.Raise();
    return;
  }
  if (!impressionTracked) {
    // Set before the service call, so an Impress() made during it cannot count a second time.
    impressionTracked = true;
    if (auto service = Core::GetService<CrossPromoService>())
      service->ExecuteImpression(unit_, currentlyDisplayedAdInfo);
  }
  Shown.Raise();
}

void WebViewAd::Impress() {
  if (!CheckUsable() || impressionTracked) return;
  impressionTracked = true;
  if (auto service = Core::GetService<CrossPromoService>())
    service->ExecuteImpression(unit_, currentlyDisplayedAdInfo);
}

void WebViewAd::Click() {
  if (!CheckUsable()) return;
  // shared_from_this() needs an ad already owned by a shared_ptr.
  RunClick(shared_from_this());
}

// Keeps the ad alive until the targets are done, even when its controller forgets it meanwhile.
engine::Task<> WebViewAd::RunClick(std::shared_ptr<WebViewAd> self) {
  try {
    if (auto service = Core::GetService<CrossPromoService>())
      co_await service->ExecuteClickAsync(unit_, currentlyDisplayedAdInfo);
    // Raised even without a service, but skipped when the click throws.
    self->Clicked.Raise();
  } catch (const std::exception& e) {
    Log::Error(std::string("[CP] Exception during click.\n") + e.what());
  }
}

}  // namespace Quorvex::CrossPromo
