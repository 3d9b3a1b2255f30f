#pragma once

#include <memory>
#include <string>

#include "crosspromo/ad_unit_configuration.h"
#include "framework/core/config_node.h"

namespace Quorvex::CrossPromo {

// "CrossPromo": the cross-promotion service's configuration. A unit whose configuration is
// absent (null) has no default placement.
struct CrossPromoConfigNode : ConfigNode {
  static constexpr const char* kKey = "CrossPromo";

  // Full type name of the waterfall source ("Quorvex.CrossPromo.Nimbo.NimboWaterfallSource").
  std::string waterfallsSource;
  std::shared_ptr<EmbeddedSquareAdUnitConfiguration> embeddedSquareConfiguration =
      std::make_shared<EmbeddedSquareAdUnitConfiguration>();
  std::shared_ptr<BannerAdUnitConfiguration> bannerConfiguration =
      std::make_shared<BannerAdUnitConfiguration>();
  std::shared_ptr<InterstitialConfiguration> interstitialConfiguration =
      std::make_shared<InterstitialConfiguration>();
  std::shared_ptr<RewardedConfiguration> rewardedConfiguration = std::make_shared<RewardedConfiguration>();
  // The other mobile platform's scheme translation table; not used on this one.
  std::string iosSchemaTranslationUrl;
  int maximumConcurrentDownloads = 3;
  // The store's web host: a click address on it opens the store application instead.
  std::string storeWebHost = "play.google.com";

  QUORVEX_JSON_DERIVED_RECORD(
      CrossPromoConfigNode, ConfigNode, Field("waterfallsSource", &CrossPromoConfigNode::waterfallsSource),
      Field("embeddedSquareConfiguration", &CrossPromoConfigNode::embeddedSquareConfiguration),
      Field("bannerConfiguration", &CrossPromoConfigNode::bannerConfiguration),
      Field("interstitialConfiguration", &CrossPromoConfigNode::interstitialConfiguration),
      Field("rewardedConfiguration", &CrossPromoConfigNode::rewardedConfiguration),
      Field("iosSchemaTranslationUrl", &CrossPromoConfigNode::iosSchemaTranslationUrl),
      Field("maximumConcurrentDownloads", &CrossPromoConfigNode::maximumConcurrentDownloads),
      Field("storeWebHost", &CrossPromoConfigNode::storeWebHost))
};

}  // namespace Quorvex::CrossPromo
