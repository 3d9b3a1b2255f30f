#pragma once

#include <string>

namespace Quorvex::CrossPromo {

// One creative in a placement's queue: what the waterfall says about it, and the local copies of
// its files once downloaded (filled in by the download manager).
struct AdData {
  std::string internalIdentifier;
  std::string name;
  std::string remoteHostAssetUrl;
  std::string remoteContentAssetUrl;
  std::string impressionUrl;
  std::string clickUrl;
  std::string localContentAssetUrl;
  std::string localHostAssetUrl;
  std::string creationId;
  std::string mediaType;
  std::string appStoreProductPageId;
  std::string alternativeClickUrl;

  // Ready when there is no such file or its local copy is there.
  bool HostAssetReady() const { return remoteHostAssetUrl.empty() || !localHostAssetUrl.empty(); }
  bool ContentAssetReady() const { return remoteContentAssetUrl.empty() || !localContentAssetUrl.empty(); }
};

}  // namespace Quorvex::CrossPromo
