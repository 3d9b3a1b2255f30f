#pragma once

#include <map>
#include <string>

namespace Quorvex::CrossPromo {

// One creative of a unit's waterfall, as the waterfall source hands it to the unit's controller.
struct WaterfallEntry {
  // The promoted app's identifier.
  std::string internalId;
  std::string targetPlacement;
  // The page that displays the creative; may be empty.
  std::string hostAssetUrl;
  // Asset kind to remote address; "video" is the creative file.
  std::map<std::string, std::string> contentAssetsUrl;
  std::string impressionUrl;
  std::string clickUrl;
  std::string displayName;
  std::string creationId;
  std::string mediaType;
  std::string appStoreProductPageId;
  std::string alternativeClickUrl;
};

}  // namespace Quorvex::CrossPromo
