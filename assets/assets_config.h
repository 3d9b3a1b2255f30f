#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/config_node.h"

namespace Quorvex::Assets {

class AssetRequest;

struct AssetsServerConfig {
  // Base address of a file server.
  std::string url;
  QUORVEX_JSON_RECORD(AssetsServerConfig, Field("url", &AssetsServerConfig::url))
};

struct AssetsResourceVariant {
  // Empty for the default variant.
  std::string identifier;
  // The name of an engine bundle that may already be loaded.
  std::string resourceName;
  std::uint32_t requiredVersion = 1;
  std::string serverRelativePath;
  // Used instead of the node's server when its url is set.
  AssetsServerConfig customServerConfig;
  // A copy shipped with the program, relative to the read-only content folder.
  std::string streamingAssetsPath;
  std::uint32_t versionInStreamingAssets = 1;

  // The request downloading this variant now (run time only).
  std::shared_ptr<AssetRequest> DownloadRequest;
  bool IsDownloading() const { return DownloadRequest != nullptr; }

  QUORVEX_JSON_RECORD(AssetsResourceVariant, Field("identifier", &AssetsResourceVariant::identifier),
                      Field("resourceName", &AssetsResourceVariant::resourceName),
                      Field("requiredVersion", &AssetsResourceVariant::requiredVersion),
                      Field("serverRelativePath", &AssetsResourceVariant::serverRelativePath),
                      Field("customServerConfig", &AssetsResourceVariant::customServerConfig),
                      Field("streamingAssetsPath", &AssetsResourceVariant::streamingAssetsPath),
                      Field("versionInStreamingAssets", &AssetsResourceVariant::versionInStreamingAssets))
};

struct AssetsResource {
  std::string identifier;
  AssetsResourceVariant defaultVariant;
  std::vector<AssetsResourceVariant> variants;
  bool HasVariants() const { return !variants.empty(); }

  QUORVEX_JSON_RECORD(AssetsResource, Field("identifier", &AssetsResource::identifier),
                      Field("defaultVariant", &AssetsResource::defaultVariant),
                      Field("variants", &AssetsResource::variants))
};

// "CoreAssets": the assets service's configuration.
struct AssetsConfigNode : ConfigNode {
  static constexpr const char* kKey = "CoreAssets";

  // Milliseconds a download may take.
  int timeout = 60000;
  // Days a temporary file stays after it was last read.
  int temporaryResourcesRetention = 7;
  AssetsServerConfig serverConfig;
  std::vector<AssetsResource> resources;

  // The retention as a duration (computed once, then kept).
  std::chrono::hours TemporaryResourcesRetentionTimeSpan();
  // The resource with that identifier; ArgumentException when there is none.
  AssetsResource& FindResource(const std::string& name);

  QUORVEX_JSON_DERIVED_RECORD(AssetsConfigNode, ConfigNode, Field("timeout", &AssetsConfigNode::timeout),
                              Field("temporaryResourcesRetention",
                                    &AssetsConfigNode::temporaryResourcesRetention),
                              Field("serverConfig", &AssetsConfigNode::serverConfig),
                              Field("resources", &AssetsConfigNode::resources))

 private:
  std::optional<std::chrono::hours> retention_;
};

}  // namespace Quorvex::Assets
