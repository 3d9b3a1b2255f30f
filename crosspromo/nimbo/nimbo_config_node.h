#pragma once

#include <optional>
#include <string>

#include "framework/core/config_node.h"

namespace Quorvex::CrossPromo::Nimbo {

// "CrossPromo.Nimbo": the cross-promotion server connector's configuration. The addresses are
// configuration: the shipped values point at the local reference server.
struct NimboConfigNode : ConfigNode {
  static constexpr const char* kKey = "CrossPromo.Nimbo";
  // The development server's base address in its two forms (the plain one is upgraded).
  static constexpr const char* kDevelopmentServiceUrl = "https://127.0.0.1:8787/";
  static constexpr const char* kPlainDevelopmentServiceUrl = "http://127.0.0.1:8787/";

  std::string serviceUrl = kDevelopmentServiceUrl;
  std::string appStoreId;
  bool useDifferentAppIdInEditor = false;
  std::string applicationIdentifier;
  std::string editorIdfa = "00000000-0000-4000-8000-000000000001";
  // The host page of every banner creative; empty: the server's own "banner.html".
  std::string bannerHtmlContainer = "http://127.0.0.1:8787/banner.html";
  bool queryForBanners = true;
  bool queryForEmbeddedSquare = true;
  bool queryForInterstitials = true;
  bool queryForRewarded = true;

  // Replaces the plain-HTTP development address by the HTTPS one; whether it changed.
  bool UpgradeVersion();

  QUORVEX_JSON_DERIVED_RECORD(NimboConfigNode, ConfigNode, Field("serviceUrl", &NimboConfigNode::serviceUrl),
                              Field("appStoreId", &NimboConfigNode::appStoreId),
                              Field("useDifferentAppIdInEditor", &NimboConfigNode::useDifferentAppIdInEditor),
                              Field("applicationIdentifier", &NimboConfigNode::applicationIdentifier),
                              Field("editorIdfa", &NimboConfigNode::editorIdfa),
                              Field("bannerHtmlContainer", &NimboConfigNode::bannerHtmlContainer),
                              Field("queryForBanners", &NimboConfigNode::queryForBanners),
                              Field("queryForEmbeddedSquare", &NimboConfigNode::queryForEmbeddedSquare),
                              Field("queryForInterstitials", &NimboConfigNode::queryForInterstitials),
                              Field("queryForRewarded", &NimboConfigNode::queryForRewarded))
};

// The server address a program option gives (`--promo-url`), used over the configured one by the
// waterfall source and the impression target; an empty text turns the connector off. None: the
// configuration's. Process-wide, set before the service starts.
void OverrideServiceUrl(std::optional<std::string> serviceUrl);
const std::optional<std::string>& ServiceUrlOverride();
// The node's server address with the program's override applied.
std::string EffectiveServiceUrl(const NimboConfigNode& node);

}  // namespace Quorvex::CrossPromo::Nimbo
