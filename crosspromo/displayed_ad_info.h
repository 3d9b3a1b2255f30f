#pragma once

#include <string>

#include "crosspromo/ad_data.h"

namespace Quorvex::CrossPromo {

// What an ad, the click targets and the impression targets know of the creative on screen.
struct DisplayedAdInfo {
  std::string placementIdentifier;
  std::string creationId;
  std::string promotedAppId;
  std::string promotedAppName;
  std::string clickTrackingUrl;
  std::string impressionTrackingUrl;
  std::string promotedMediaType;
  std::string appStoreProductPageId;
  std::string alternativeClickUrl;

  // The info of a queue element shown in `placement`.
  static DisplayedAdInfo From(const std::string& placement, const AdData& element) {
    return {placement,
            element.creationId,
            element.internalIdentifier,
            element.name,
            element.clickUrl,
            element.impressionUrl,
            element.mediaType,
            element.appStoreProductPageId,
            element.alternativeClickUrl};
  }
};

// What the ad filter is asked about a creative.
struct AdFilterArgs {
  std::string bundleId;
  std::string numericId;
  std::string advertisingIdentifier;
  std::string idfv;
  std::string name;
};

}  // namespace Quorvex::CrossPromo
