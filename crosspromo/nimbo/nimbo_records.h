/*
 * Defines what is sent to and received from the connector's server, each struct carrying its own
 * JSON mapping. NimboWaterfallSource fills a QueuePayload, posts it, and hands the reply to
 * ReadQueueAnswer, which yields a QueueResponse or a reason for refusal. The creatives in that
 * response are then copied into waterfall entries, one list per ad unit. Impression events take a
 * separate route and share their identifying members through a base record. The aliases are the
 * names used on the wire, so renaming one changes the protocol, while renaming a C++ member does
 * not.
 */
#pragma once
// The connector's wire records, read and written by the framework's JSON record mapping.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/waterfalls_source.h"
#include "framework/json/json_record.h"

namespace Quorvex::CrossPromo::Nimbo {

// Identifying members of an event. QueuePayload repeats them instead of deriving from this,
// because its wire names differ: "idfa" there, "tracking_idfa" here.
struct PayloadBase {
  std::string idfa;
  std::string idfv;
  std::string appId;
  QUORVEX_JSON_RECORD(PayloadBase, Field("idfa", &PayloadBase::idfa).Alias("tracking_idfa"),
                      Field("idfv", &PayloadBase::idfv).Alias("tracking_idfv"),
                      Field("appId", &PayloadBase::appId).Alias("app_id"))
};

// An impression event ("api/event").
struct EventPayload : PayloadBase {
  std::string eventType;
  std::string adUnitType;
  std::string promotedAppName;
  std::string promotedAppId;
  std::string promotedAppType;
  std::string clickTrackingUrl;
  std::string assetUrl;
  // The derived mapping writes these members before those of the base, so an event body starts
  // with "event_type"; a test checks that order.
  QUORVEX_JSON_DERIVED_RECORD(
      EventPayload, PayloadBase, Field("eventType", &EventPayload::eventType).Alias("event_type"),
      Field("adUnitType", &EventPayload::adUnitType).Alias("placement_name"),
      Field("promotedAppName", &EventPayload::promotedAppName).Alias("promoted_app_name"),
      Field("promotedAppId", &EventPayload::promotedAppId).Alias("promoted_app_id"),
      Field("promotedAppType", &EventPayload::promotedAppType).Alias("promoted_app_type"),
      Field("clickTrackingUrl", &EventPayload::clickTrackingUrl).Alias("url"),
      Field("assetUrl", &EventPayload::assetUrl).Alias("asset"))
};

// The queue request ("api/queue").
struct QueuePayload {
  // Still sent when the advertising identifier is denied or unavailable, but then holds the
  // default identifier.
  std::string idfa;
  std::string idfv;
  std::string appId;
  std::string regionCode;
  std::string deviceLanguage;
  // Wire names of the enabled units, in the order banner, video, interstitial, rewarded. "video"
  // stands for AdUnit::EmbeddedSquare.
  std::vector<std::string> adUnits;
  QUORVEX_JSON_RECORD(QueuePayload, Field("idfa", &QueuePayload::idfa), Field("idfv", &QueuePayload::idfv),
                      Field("appId", &QueuePayload::appId).Alias("app_id"),
                      Field("regionCode", &QueuePayload::regionCode).Alias("device_region"),
                      Field("deviceLanguage", &QueuePayload::deviceLanguage).Alias("device_language"),
                      Field("adUnits", &QueuePayload::adUnits).Alias("ad_units"))
};

// Two renderings of one banner. ProcessQueueResponse picks the ipad one when the supported banner
// is wider than 700, otherwise the standard one; the other address is dropped.
struct BannerAssetCollection {
  std::string standardBannerUrl;
  std::string ipadBannerUrl;
  QUORVEX_JSON_RECORD(BannerAssetCollection,
                      Field("standardBannerUrl", &BannerAssetCollection::standardBannerUrl).Alias("standard"),
                      Field("ipadBannerUrl", &BannerAssetCollection::ipadBannerUrl).Alias("ipad"))
};
// Has no page of its own: the single address becomes both the content asset and the creation id.
struct EmbeddedSquareAssetCollection {
  std::string videoUrl;
  QUORVEX_JSON_RECORD(EmbeddedSquareAssetCollection,
                      Field("videoUrl", &EmbeddedSquareAssetCollection::videoUrl).Alias("video"))
};
// The html address becomes the host page and the video address the content asset shown with it.
struct InterstitialAssetCollection {
  std::string htmlUrl;
  std::string videoUrl;
  QUORVEX_JSON_RECORD(InterstitialAssetCollection,
                      Field("htmlUrl", &InterstitialAssetCollection::htmlUrl).Alias("html"),
                      Field("videoUrl", &InterstitialAssetCollection::videoUrl).Alias("video"))
};
// Same members as the interstitial's, which lets one generic lambda in ProcessQueueResponse handle
// both lists.
struct RewardedAssetCollection {
  std::string htmlUrl;
  std::string videoUrl;
  QUORVEX_JSON_RECORD(RewardedAssetCollection,
                      Field("htmlUrl", &RewardedAssetCollection::htmlUrl).Alias("html"),
                      Field("videoUrl", &RewardedAssetCollection::videoUrl).Alias("video"))
};

// One creative of a unit's queue in the answer; the same shape for every unit but its assets.
template <class Assets>
struct QueueResponseElement {
  // The promoted app, not the app asking for ads; it becomes the entry's internalId.
  // QueueResponse::appId is the asking one.
  std::string appId;
  std::string appStoreProductPageId;
  std::string alternativeClickUrl;
  std::string appName;
  std::string clickUrl;
  // May be empty. In that case NimboImpressionTarget reports the display through "api/event",
  // provided the analytics consent allows it.
  std::string impressionUrl;
  std::string mediaType;
  Assets assets;
  QUORVEX_JSON_RECORD(
      QueueResponseElement, Field("appId", &QueueResponseElement::appId).Alias("app_id"),
      Field("appStoreProductPageId", &QueueResponseElement::appStoreProductPageId)
          .Alias("app_store_product_page_id"),
      Field("alternativeClickUrl", &QueueResponseElement::alternativeClickUrl).Alias("alternative_click_url"),
      Field("appName", &QueueResponseElement::appName).Alias("app_name"),
      Field("clickUrl", &QueueResponseElement::clickUrl).Alias("click_url"),
      Field("impressionUrl", &QueueResponseElement::impressionUrl).Alias("impression_url"),
      Field("mediaType", &QueueResponseElement::mediaType).Alias("app_type"),
      Field("assets", &QueueResponseElement::assets))
};
using BannerQueueResponseElement = QueueResponseElement<BannerAssetCollection>;
using EmbeddedSquareQueueResponseElement = QueueResponseElement<EmbeddedSquareAssetCollection>;
using InterstitialQueueResponseElement = QueueResponseElement<InterstitialAssetCollection>;
using RewardedQueueResponseElement = QueueResponseElement<RewardedAssetCollection>;

// The wire names are singular, and embeddedSquares is read from "video". ReadQueueAnswer looks the
// lists up by the same four wire names to limit their length, so a new unit has to be added there
// as well.
struct QueueAdUnits {
  std::vector<BannerQueueResponseElement> banners;
  std::vector<InterstitialQueueResponseElement> interstitials;
  std::vector<RewardedQueueResponseElement> rewarded;
  std::vector<EmbeddedSquareQueueResponseElement> embeddedSquares;
  QUORVEX_JSON_RECORD(QueueAdUnits, Field("banners", &QueueAdUnits::banners).Alias("banner"),
                      Field("interstitials", &QueueAdUnits::interstitials).Alias("interstitial"),
                      Field("rewarded", &QueueAdUnits::rewarded),
                      Field("embeddedSquares", &QueueAdUnits::embeddedSquares).Alias("video"))
};

// The queue answer.
struct QueueResponse {
  // Compared with the app id that was queried; a difference is logged, yet the creatives are still
  // used.
  std::string appId;
  QueueAdUnits queueAdUnits;
  QUORVEX_JSON_RECORD(QueueResponse, Field("appId", &QueueResponse::appId).Alias("app"),
                      Field("queueAdUnits", &QueueResponse::queueAdUnits).Alias("ad_units"))
};

struct SignRequest {
  std::string promotedAppId;
  std::string promotingAppId;
  std::string adUnit;
  // Sent as "2.1" unless the code filling the request overwrites it.
  std::string apiVersion = "2.1";
  std::string fidelityType;
  QUORVEX_JSON_RECORD(SignRequest,
                      Field("promotedAppId", &SignRequest::promotedAppId).Alias("promoted_app_id"),
                      Field("promotingAppId", &SignRequest::promotingAppId).Alias("source_app_id"),
                      Field("adUnit", &SignRequest::adUnit).Alias("ad_unit"),
                      Field("apiVersion", &SignRequest::apiVersion).Alias("api_version"),
                      Field("fidelityType", &SignRequest::fidelityType).Alias("fidelity_type"))
};

// Wire record and IAdSignature in one, so a parsed reply can be handed on as a signature without
// conversion. A default-constructed one has empty strings and zero numbers, which is what
// GetSkAdNetworkSignatureAsync returns.
struct SignResponse : IAdSignature {
  std::string promotedAppId;
  std::string promotingAppId;
  std::string nonce;
  std::string signature;
  std::uint16_t campaignId = 0;
  std::int64_t timestamp = 0;

  std::string Signature() const override { return signature; }
  std::string Nonce() const override { return nonce; }
  std::int64_t Timestamp() const override { return timestamp; }
  std::uint16_t CampaignId() const override { return campaignId; }
  std::string PromotedAppId() const override { return promotedAppId; }
  std::string PromotingAppId() const override { return promotingAppId; }

  QUORVEX_JSON_RECORD(SignResponse,
                      Field("promotedAppId", &SignResponse::promotedAppId).Alias("promoted_app"),
                      Field("promotingAppId", &SignResponse::promotingAppId).Alias("source_app"),
                      Field("nonce", &SignResponse::nonce), Field("signature", &SignResponse::signature),
                      Field("campaignId", &SignResponse::campaignId).Alias("campaign_id"),
                      Field("timestamp", &SignResponse::timestamp))
};

// Reading a queue answer from a server, which is untrusted: at most kMaxQueueAnswerBytes of JSON
// (nested no deeper than the parser allows) with at most kMaxElementsPerUnit creatives per unit.
inline constexpr std::size_t kMaxQueueAnswerBytes = 4u << 20;
// Applied to each unit separately and inclusive: 1000 interstitials are read, 1001 refuse the
// whole answer, including its other units.
inline constexpr std::size_t kMaxElementsPerUnit = 1000;

// Outcome of ReadQueueAnswer. Test `response` to tell success from refusal.
struct QueueAnswer {
  // Set when the answer was read; empty when refused (then `problem` says why).
  std::optional<QueueResponse> response;
  // Log text, with one exception: the exact value "null" makes SendQueueRequest choose a different
  // warning, so changing that word needs a change there too.
  std::string problem;
};
// Never throws.
QueueAnswer ReadQueueAnswer(std::string_view body);

}  // namespace Quorvex::CrossPromo::Nimbo
