// NimboWaterfallSource: the consent decision, the advertising identifier, the queue request with
// its retries, and the answer turned into each unit's waterfall.

#include "crosspromo/nimbo/nimbo_waterfall_source.h"

#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/controllers.h"
#include "engine/net/http_client.h"
#include "engine/task/delay.h"
#include "framework/consent/consent_service.h"
#include "framework/core/core.h"
#include "framework/core/exceptions.h"
#include "framework/json/json_http_content.h"
#include "framework/logger/log.h"
#include "framework/metadata/advertisements_service.h"
#include "framework/metadata/application_metadata_service.h"
#include "framework/metadata/system_locale_provider.h"

namespace Quorvex::CrossPromo::Nimbo {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

std::string EndpointAddress(const std::string& serviceUrl, const std::string& path) {
  std::size_t schemeEnd = serviceUrl.find("://");
  if (schemeEnd == std::string::npos) return {};
  std::string scheme = serviceUrl.substr(0, schemeEnd);
  // The cast is needed because std::tolower is undefined for negative char values.
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return {};
  // Searching starts behind "://", otherwise its own slashes would end the authority.
  std::size_t authorityEnd = serviceUrl.find_first_of("/?#", schemeEnd + 3);
  std::string authority = serviceUrl.substr(
      schemeEnd + 3, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - schemeEnd - 3);
  if (authority.empty()) return {};
  return scheme + "://" + authority + "/" + path;
}

NimboWaterfallSource::NimboWaterfallSource() = default;
// The consent subscription captures `this`, so it must not outlive the object.
NimboWaterfallSource::~NimboWaterfallSource() { Deinitialize(); }

// Starts the chain that ends in ProcessQueueResponse: consent, then identifier, then query. It
// does not wait for the network part.
void NimboWaterfallSource::Initialize(GetAdController getAdController) {
  // Pending coroutines hold a weak reference to this token and stop once it has expired. A new one
  // here also retires coroutines left from an earlier initialization.
  alive_ = std::make_shared<int>(0);
  getAdController_ = std::move(getAdController);
  configNode_ = Core::Config().GetConfigNode<NimboConfigNode>();
  configNode_->UpgradeVersion();
  // The resolved address is written back to the node because the query and the banner host
  // fallback both read it from there. The upgrade runs first so that the resolution works on the
  // upgraded address.
  configNode_->serviceUrl = EffectiveServiceUrl(*configNode_);
  auto metadata = Core::GetService<ApplicationMetadata::IApplicationMetadataService>();
  // Left empty without a metadata service, in which case BuildQueuePayload refuses to query.
  appId_ = metadata ? metadata->StoreApplicationIdentifier() : "";
  idfv_.clear();
  Log::Info("Initializing nimbo waterfall source");

  auto consent = Core::GetService<Privacy::IConsentService>();
  if (!consent) {
    Log::Warning(
        "[nimbo] Consent Service implementation is not available in project. App might be liable for using "
        "IDFA w/o "
        "consent.");
    FetchIdentifierAndQuery();
    return;
  }
  ActOnConsent(consent->GetConsentStatus(ConsentType::AdvertisingIdentifier));
}

// Maps a consent status to the next step. Unknown postpones everything until a change is reported;
// the other two lead towards a query.
void NimboWaterfallSource::ActOnConsent(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      // The flag prevents a second subscription, whose handler would start a second query.
      if (auto consent = Core::GetService<Privacy::IConsentService>(); consent && !subscribed_) {
        consentSubscription_ = consent->ConsentStatusChanged.Subscribe(
            [this](ConsentType type, ConsentStatus changed) { OnConsentStatusChanged(type, changed); });
        consent_ = consent;
        subscribed_ = true;
      }
      return;
    case ConsentStatus::Granted:
      FetchIdentifierAndQuery();
      return;
    case ConsentStatus::Denied:
      // Denial restricts the identifier, not the ads: the query goes out at once with the default
      // value.
      idfa_ = kDefaultIdfa;
      QueryServiceForAds();
      return;
  }
  // Reached only by a value outside the enumeration, since every case above returns.
  Exceptions::Throw(ArgumentOutOfRangeException("status", "Unknown consent status"));
}

// Ends the subscription on the first change of the advertising identifier's consent, so later
// changes do not cause another query.
void NimboWaterfallSource::OnConsentStatusChanged(ConsentType type, ConsentStatus status) {
  if (type != ConsentType::AdvertisingIdentifier) return;
  if (auto consent = consent_.lock(); consent && subscribed_)
    consent->ConsentStatusChanged.Unsubscribe(consentSubscription_);
  // Has to be cleared before ActOnConsent: if the new status is Unknown again, that method
  // subscribes anew only while the flag is false.
  subscribed_ = false;
  ActOnConsent(status);
}

// Called by the destructor as well, so it has to tolerate repeated calls. The weak reference
// covers a consent service that is already gone.
void NimboWaterfallSource::Deinitialize() {
  if (subscribed_)
    if (auto consent = consent_.lock()) consent->ConsentStatusChanged.Unsubscribe(consentSubscription_);
  subscribed_ = false;
  getAdController_ = nullptr;
  configNode_.reset();
  // Expires the token, which makes suspended coroutines return at their next check instead of
  // touching members.
  alive_.reset();
}

// Ignores its arguments and returns a finished task holding an empty signature, never a null
// pointer.
engine::Task<std::shared_ptr<IAdSignature>> NimboWaterfallSource::GetSkAdNetworkSignatureAsync(std::string,
                                                                                               AdUnit,
                                                                                               std::string) {
  return engine::Task<std::shared_ptr<IAdSignature>>::FromResult(std::make_shared<SignResponse>());
}

// Coroutine whose task the callers drop, so failures have to be handled and logged inside it.
engine::Task<> NimboWaterfallSource::FetchIdentifierAndQuery() {
  // Copied into the coroutine's frame before the first suspension, so that it can be tested after
  // resuming without reading `this`, which may be destroyed by then.
  std::weak_ptr<int> alive = alive_;
  auto ads = Core::GetService<Advertisements::IAdvertisementsService>();
  if (!ads) {
    Log::Warning(
        "[nimbo] Advertisements service is not available in the project, and the advertising identifier "
        "can't be "
        "fetched");
    idfa_ = kDefaultIdfa;
    QueryServiceForAds();
    co_return;
  }
  Advertisements::AdvertisingIdentifierStatusPtr status;
  try {
    status = co_await ads->GetAdvertisingIdentifierStatusAsync();
  } catch (const std::exception& e) {
    // A lookup that throws ends here without a query, unlike an unsupported platform or a reported
    // error message, which go on with the default identifier.
    if (alive.expired()) co_return;
    Log::Error(std::string("[nimbo] Error fetching Advertising Identifier. ") + e.what());
    co_return;
  }
  if (alive.expired()) co_return;
  // The identifier is taken only if the platform supports it and no error was reported; a null
  // status counts as unsupported.
  if (status && status->IsSupported() && status->ErrorMessage().empty()) {
    idfa_ = status->AdvertisingIdentifier();
  } else {
    if (status && status->IsSupported())
      Log::Error("[nimbo] There was an error fetching advertising identifier " + status->ErrorMessage());
    else
      Log::Info("[nimbo] This platform does not support advertising identifier.");
    idfa_ = kDefaultIdfa;
  }
  QueryServiceForAds();
}

// Returns nothing when the app id is empty, the node has been released or no unit is enabled, so
// the caller needs no checks of its own.
std::optional<QueuePayload> NimboWaterfallSource::BuildQueuePayload() {
  if (appId_.empty()) {
    Log::Warning("[nimbo] App Id is not set in Nimbo Config Node. Won't query service for ads.");
    return std::nullopt;
  }
  if (!configNode_) return std::nullopt;
  const NimboConfigNode& node = *configNode_;
  if (!node.queryForBanners && !node.queryForEmbeddedSquare && !node.queryForInterstitials &&
      !node.queryForRewarded) {
    Log::Warning(
        "[nimbo] There's no ad unit for which 'Use' is marked as 'true' in the Nimbo Config Node. Won't "
        "query service "
        "for ads.");
    return std::nullopt;
  }
  QueuePayload payload;
  // These strings are the wire names, and the answer's lists come back under the same keys.
  if (node.queryForBanners) payload.adUnits.push_back("banner");
  if (node.queryForEmbeddedSquare) payload.adUnits.push_back("video");
  if (node.queryForInterstitials) payload.adUnits.push_back("interstitial");
  if (node.queryForRewarded) payload.adUnits.push_back("rewarded");
  payload.idfa = idfa_;
  payload.idfv = idfv_;
  payload.appId = appId_;
  payload.regionCode = ApplicationMetadata::SystemLocaleProvider::RegionInfo().TwoLetterISORegionName();
  payload.deviceLanguage =
      ApplicationMetadata::SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName();
  return payload;
}

// Common end of the consent paths. An empty address is the way to switch the connector off, so it
// is logged as information and not as an error.
void NimboWaterfallSource::QueryServiceForAds() {
  if (configNode_ && configNode_->serviceUrl.empty()) {
    Log::Info("[nimbo] No server address is configured: the connector is off.");
    return;
  }
  if (auto payload = BuildQueuePayload()) SendQueueRequest(std::move(*payload));
}

// Sends the request up to kAttempts times and handles the outcome. The payload is taken by value
// because the coroutine outlives the call. With replies 500, 500 and 200 it waits twice and
// processes the third; a 400, a 204, a refused answer or an oversized one ends it immediately.
engine::Task<> NimboWaterfallSource::SendQueueRequest(QueuePayload payload) {
  std::weak_ptr<int> alive = alive_;
  try {
    const std::string address = EndpointAddress(configNode_->serviceUrl, "api/queue");
    if (address.empty()) {
      Log::Error("[nimbo] The server address " + configNode_->serviceUrl +
                 " is not an http or https address. Won't query service for ads.");
      co_return;
    }
    // Serialized once, so the attempts send identical bytes. The body is copied into each request
    // and not moved, as later attempts and the 400 log still need it.
    const auto content = Serialization::JsonHttpContent::From(payload);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
      Log::InfoFormat("Querying {0} on attempt {1} of {2}", address, attempt, kAttempts);
      // Built anew for each attempt because Send takes it by move.
      engine::http::Request request;
      request.method = "POST";
      request.url = address;
      request.body = content.body;
      request.headers.Set("Content-Type", content.ContentTypeHeader());
      // An answer is read whole only up to the size an answer may have.
      request.maxResponseBytes = kMaxQueueAnswerBytes + 1;
      // Stays 0 when no reply arrived, which matches none of the status checks below and so leads
      // to a retry.
      long status = 0;
      std::string body;
      bool tooLarge = false;
      try {
        engine::http::Response response = co_await engine::http::Client().Send(std::move(request));
        status = response.status;
        body = std::move(response.body);
      } catch (const engine::http::HttpError& e) {
        // No answer: counts as a failed attempt (an oversized one is refused outright).
        tooLarge = e.kind() == engine::http::ErrorKind::TooLarge;
      }
      // Placed after the inner try so that it covers replies and transport errors alike, before
      // any member is used.
      if (alive.expired()) co_return;
      if (tooLarge) {
        Log::Warning("[nimbo] Refused the queue answer: it is larger than " +
                     std::to_string(kMaxQueueAnswerBytes) + " bytes. The units stay without creatives.");
        co_return;
      }
      // Not retried, since the same body would be sent again. Both bodies are logged to show what
      // the server objected to.
      if (status == 400) {
        Log::Error("[nimbo] Bad Request. No retry attempts will be made.\nRequest sent:" + content.body +
                   "\nResponse received:" + body);
        co_return;
      }
      if (status >= 200 && status < 300) {
        // Handled before reading the body: a 204 carries none, and ReadQueueAnswer would report it
        // as "null".
        if (status == 204) {
          Log::Info("[nimbo] queue request was successful, but no content is available for this app.");
          co_return;
        }
        QueueAnswer answer = ReadQueueAnswer(body);
        // A refused answer ends the query instead of using up further attempts.
        if (!answer.response) {
          if (answer.problem == "null")
            Log::Warning("[nimbo] Queue response was successful, but the response body is null!");
          else
            Log::Warning("[nimbo] Refused the queue answer: " + answer.problem +
                         ". The units stay without creatives.");
          co_return;
        }
        ProcessQueueResponse(*answer.response);
        co_return;
      }
      Log::WarningFormat(
          "[nimbo] Could not fetch data from server on attempt {0} of {1}. Http return code: {2}. Waiting "
          "{3} seconds "
          "to retry.",
          attempt, kAttempts, status, static_cast<int>(kRetrySeconds));
      // Leaves before the wait, so three attempts have two waits between them.
      if (attempt == kAttempts) {
        Log::ErrorFormat("[nimbo] Could not fetch queue data after {0} failed attempts.", kAttempts);
        co_return;
      }
      // Uses real time, so a changed game time scale does not alter the interval.
      co_await engine::DelayRealtime(kRetrySeconds);
      if (alive.expired()) co_return;
    }
  } catch (const std::exception& e) {
    // Reached by exceptions other than HttpError, including those from processing the answer. They
    // end the query without a retry.
    if (alive.expired()) co_return;
    Log::Error(std::string("[nimbo] Exception during communication with server.\n") + e.what());
  }
}

namespace {

// Copies what the element types have in common. The host page, content asset and creation id
// depend on the unit and are left for the caller to set.
template <class Element>
WaterfallEntry EntryFrom(const Element& element) {
  WaterfallEntry entry;
  entry.internalId = element.appId;
  entry.targetPlacement = "default";
  entry.clickUrl = element.clickUrl;
  entry.impressionUrl = element.impressionUrl;
  entry.displayName = element.appName;
  entry.mediaType = element.mediaType;
  entry.appStoreProductPageId = element.appStoreProductPageId;
  entry.alternativeClickUrl = element.alternativeClickUrl;
  return entry;
}

}  // namespace

// Gives each queried unit its creatives, in the server's order. Units that were not queried are
// skipped even if the answer lists them, and an empty list is logged without calling the
// controller, so its data is not replaced.
void NimboWaterfallSource::ProcessQueueResponse(const QueueResponse& response) {
  if (response.appId != appId_)
    Log::WarningFormat(
        "[nimbo] Queue response has a different app id than queried!. Queried: `{0}` Got: `{1}`", appId_,
        response.appId);
  if (!configNode_) return;
  const NimboConfigNode& node = *configNode_;
  const QueueAdUnits& units = response.queueAdUnits;

  // Looks the controller up at delivery time; a missing one is logged for that unit, and the other
  // units still get theirs.
  auto deliver = [&](AdUnit unit, std::vector<WaterfallEntry> entries) {
    IAdUnitController* controller = getAdController_ ? getAdController_(unit) : nullptr;
    if (!controller) {
      Log::Error("[nimbo] Could not communicate with Ad Controller to set waterfalls data");
      return;
    }
    controller->SetWaterfallsData(entries);
  };

  if (node.queryForBanners) {
    if (units.banners.empty()) {
      Log::Warning("[nimbo] Response for banners was successful, but the queue is empty!");
    } else {
      // Strictly above 700: a width of 728 takes the ipad asset, 320 or exactly 700 the standard
      // one.
      const bool wide = BannerController::supportedBannerSize().width > 700;
      // Without a configured host page the server's own "banner.html" is used.
      const std::string bannerHost = node.bannerHtmlContainer.empty()
                                         ? EndpointAddress(node.serviceUrl, "banner.html")
                                         : node.bannerHtmlContainer;
      std::vector<WaterfallEntry> entries;
      for (const auto& element : units.banners) {
        WaterfallEntry entry = EntryFrom(element);
        entry.hostAssetUrl = bannerHost;
        const std::string& asset = wide ? element.assets.ipadBannerUrl : element.assets.standardBannerUrl;
        // The content asset is stored under the key "video" for banners too, the same key the
        // other units use.
        entry.contentAssetsUrl["video"] = asset;
        entry.creationId = asset;
        entries.push_back(std::move(entry));
      }
      deliver(AdUnit::Banner, std::move(entries));
    }
  }
  // No host page is set for this unit, unlike for the other three.
  if (node.queryForEmbeddedSquare) {
    if (units.embeddedSquares.empty()) {
      Log::Warning("[nimbo] Response for embedded squares was successful, but the queue is empty!");
    } else {
      std::vector<WaterfallEntry> entries;
      for (const auto& element : units.embeddedSquares) {
        WaterfallEntry entry = EntryFrom(element);
        entry.contentAssetsUrl["video"] = element.assets.videoUrl;
        entry.creationId = element.assets.videoUrl;
        entries.push_back(std::move(entry));
      }
      deliver(AdUnit::EmbeddedSquare, std::move(entries));
    }
  }
  // Generic because the two lists hold different element types with equal asset members. The host
  // page comes from each creative here, whereas banners share one.
  auto fullScreen = [&](const auto& list, AdUnit unit, const char* name) {
    if (list.empty()) {
      Log::Warning(std::string("[nimbo] Response for ") + name + " was successful, but the queue is empty!");
      return;
    }
    std::vector<WaterfallEntry> entries;
    for (const auto& element : list) {
      WaterfallEntry entry = EntryFrom(element);
      entry.hostAssetUrl = element.assets.htmlUrl;
      entry.contentAssetsUrl["video"] = element.assets.videoUrl;
      entry.creationId = element.assets.videoUrl;
      entries.push_back(std::move(entry));
    }
    deliver(unit, std::move(entries));
  };
  if (node.queryForInterstitials) fullScreen(units.interstitials, AdUnit::Interstitial, "interstitials");
  if (node.queryForRewarded) fullScreen(units.rewarded, AdUnit::Rewarded, "rewarded");
}

}  // namespace Quorvex::CrossPromo::Nimbo
