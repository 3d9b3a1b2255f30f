/*
 * Reports displayed ads to the connector's server as JSON events. Initialize settles the server
 * address and, where consent allows, starts fetching the advertising identifier in the background.
 * ExecuteImpression either declines an ad by returning false or builds the event and awaits Send.
 * Before Initialize there is no configuration, and impressions are declined.
 */
#include "crosspromo/nimbo/nimbo_impression_target.h"

#include "crosspromo/nimbo/nimbo_waterfall_source.h"
#include "engine/app/application.h"
#include "engine/net/http_client.h"
#include "framework/consent/consent_service.h"
#include "framework/core/core.h"
#include "framework/core/exceptions.h"
#include "framework/json/json_http_content.h"
#include "framework/logger/log.h"
#include "framework/metadata/advertisements_service.h"

namespace Quorvex::CrossPromo::Nimbo {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

NimboImpressionTarget::NimboImpressionTarget() = default;
NimboImpressionTarget::~NimboImpressionTarget() { Deinitialize(); }

void NimboImpressionTarget::Initialize() {
  // A fresh token for each initialization; a fetch still waiting from an earlier one finds its own
  // token expired and writes nothing.
  alive_ = std::make_shared<int>(0);
  configNode_ = Core::Config().GetConfigNode<NimboConfigNode>();
  configNode_->UpgradeVersion();
  // The override is applied after the upgrade, so an address given by the program is used exactly
  // as written.
  configNode_->serviceUrl = EffectiveServiceUrl(*configNode_);
  appId_ = engine::Application::identifier();
  idfv_.clear();
  auto consent = Core::GetService<Privacy::IConsentService>();
  if (!consent) {
    Log::Warning(
        "[nimbo] Consent Service implementation is not available in project. App might be liable for using "
        "IDFA w/o "
        "consent.");
    FetchIdentifier();
    return;
  }
  // Covers consent given earlier; the subscription below covers consent given while the program
  // runs.
  if (consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted)
    FetchIdentifier();
  consentSubscription_ =
      consent->ConsentStatusChanged.Subscribe([this](ConsentType type, ConsentStatus status) {
        if (type == ConsentType::AdvertisingIdentifier && status == ConsentStatus::Granted) FetchIdentifier();
      });
  consent_ = consent;
  subscribed_ = true;
}

// Can run twice, as the destructor calls it too: the second time there is nothing left to
// unsubscribe or reset.
void NimboImpressionTarget::Deinitialize() {
  if (subscribed_)
    if (auto consent = consent_.lock()) consent->ConsentStatusChanged.Unsubscribe(consentSubscription_);
  subscribed_ = false;
  alive_.reset();
}

engine::Task<> NimboImpressionTarget::FetchIdentifier() {
  // Taken before the first suspension. After the co_await this object may be gone, so the token is
  // tested before any member is touched, on the error path as well.
  std::weak_ptr<int> alive = alive_;
  auto ads = Core::GetService<Advertisements::IAdvertisementsService>();
  if (!ads) {
    idfa_ = DefaultIdfa;
    co_return;
  }
  Advertisements::AdvertisingIdentifierStatusPtr status;
  try {
    status = co_await ads->GetAdvertisingIdentifierStatusAsync();
  } catch (const std::exception& e) {
    if (alive.expired()) co_return;
    Log::Error(std::string("[nimbo] Error fetching Advertising Identifier. ") + e.what());
    idfa_ = DefaultIdfa;
    co_return;
  }
  if (alive.expired()) co_return;
  // The identifier is taken only from a supported status without an error text. A null status ends
  // in the "not support" message below, and both failures fall back to DefaultIdfa.
  if (status && status->IsSupported() && status->ErrorMessage().empty()) {
    idfa_ = status->AdvertisingIdentifier();
    co_return;
  }
  if (status && status->IsSupported())
    Log::Error("[nimbo] There was an error fetching advertising identifier " + status->ErrorMessage());
  else
    Log::Info("[nimbo] This platform does not support advertising identifier.");
  idfa_ = DefaultIdfa;
}

// The info is taken by value, since the coroutine's own copy must outlast the caller's.
engine::Task<bool> NimboImpressionTarget::ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) {
  // An ad with an impression address of its own is not reported here.
  if (!adInfo.impressionTrackingUrl.empty()) co_return false;
  // No server configured: the connector is off.
  if (!configNode_ || configNode_->serviceUrl.empty()) co_return false;
  auto consent = Core::GetService<Privacy::IConsentService>();
  // Only an explicit denial stops the event; the identifier below needs an explicit grant.
  if (consent && consent->GetConsentStatus(ConsentType::Analytics) == ConsentStatus::Denied) co_return false;
  // Asked again for each event, so an identifier fetched under an earlier grant is no longer sent
  // once consent is withdrawn.
  const bool mayUseIdfa =
      !consent || consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted;
  const char* unitType = nullptr;
  switch (adUnit) {
    case AdUnit::EmbeddedSquare:
      unitType = "default";
      break;
    case AdUnit::Banner:
      unitType = "banner";
      break;
    case AdUnit::Interstitial:
      unitType = "interstitial";
      break;
    case AdUnit::Rewarded:
      unitType = "rewarded";
      break;
  }
  // The switch has no default; a value outside the enum leaves unitType null and ends here, before
  // a payload is built.
  if (!unitType) throw ArgumentOutOfRangeException("adUnit", "Unknown ad unit " + ToString(adUnit));
  EventPayload payload;
  payload.appId = appId_;
  payload.idfa = mayUseIdfa ? idfa_ : DefaultIdfa;
  payload.idfv = idfv_;
  payload.eventType = "display";
  payload.adUnitType = unitType;
  payload.promotedAppId = adInfo.promotedAppId;
  payload.promotedAppName = adInfo.promotedAppName;
  payload.promotedAppType = adInfo.promotedMediaType;
  // Filled with the creation's id, not with the address of a file.
  payload.assetUrl = adInfo.creationId;
  payload.clickTrackingUrl = adInfo.clickTrackingUrl;
  const std::string address = configNode_ ? EndpointAddress(configNode_->serviceUrl, "api/event") : "";
  // Send logs its failures and does not pass them on, so true means the ad was handled here, not
  // that the server accepted it. No member is used after this wait, so no token is needed.
  co_await Send(address, std::move(payload));
  co_return true;
}

engine::Task<> NimboImpressionTarget::Send(std::string address, EventPayload payload) {
  const auto content = Serialization::JsonHttpContent::From(payload);
  try {
    // Caught below in this same function: a bad address becomes a log line and no request goes
    // out.
    if (address.empty()) throw std::invalid_argument("the server address is not an http or https address");
    engine::http::Request request;
    request.method = "POST";
    request.url = address;
    // Copied, not moved, because the error message below prints the same body.
    request.body = content.body;
    request.headers.Set("Content-Type", content.ContentTypeHeader());
    // 1u << 20 is 1,048,576 bytes.
    request.maxResponseBytes = 1u << 20;
    engine::http::Response response = co_await engine::http::Client().Send(std::move(request));
    // An answer with a failure status is logged as an error with the payload; a request that fails
    // in transport is only a warning.
    if (!response.IsSuccessStatusCode())
      Log::ErrorFormat(
          "[nimbo] Impression event failed server-side.\nHttp code:{0}\nMessage:\n{1}\nPayload: {2}",
          response.status, response.body, content.body);
  } catch (const engine::http::HttpError& e) {
    Log::WarningFormat("[nimbo] Failed to send impression event.\nException:{0}\nMessage:\n{1}",
                       "engine.http.Client", e.what());
  } catch (const std::exception& e) {
    Log::ErrorFormat("[nimbo] Impression event failed client-side.\nException:{0}\nMessage:\n{1}",
                     "std::exception", e.what());
  }
}

}  // namespace Quorvex::CrossPromo::Nimbo
