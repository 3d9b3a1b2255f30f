#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_file_download_request.h"
#include "assets/asset_request.h"
#include "assets/assets_config.h"
#include "framework/core/core_service.h"

namespace Quorvex::Assets {

// Remote files: configured resources (with variants, shipped copies and a cache) and temporary
// resources by URL. Resources are named by identifier; a variant by its identifier, or left out
// to use GetVariant(). Unknown names and an empty server address raise ArgumentException.
// Main thread; every callback runs on the main thread.
class IAssetsService : public virtual ICoreService {
 public:
  using Progress = std::function<void(float)>;
  // The file request; null only for a request refused before it was made (an empty URL).
  using FileCallback = std::function<void(AssetFileDownloadRequest*)>;
  using TextureCallback = std::function<void(TextureRequest&)>;
  using BundleCallback = std::function<void(BundleRequest&)>;
  using Variant = std::optional<std::string>;

  virtual AssetsResourceVariant& GetVariant(const std::string& resource, const Variant& variant = {}) = 0;
  virtual void AddDefaultVariant(const std::string& variantIdentifier) = 0;
  virtual const std::vector<std::string>& GetDefaultVariants() const = 0;
  virtual AssetsServerConfig GetServerConfig(const AssetsResourceVariant& variant) = 0;

  virtual bool IsResourceUpToDate(const std::string& resource, const Variant& variant = {}) = 0;
  virtual bool IsBundleUpToDate(const std::string& resource, const Variant& variant = {}) = 0;
  // The absolute path of the variant's cached file.
  virtual std::string GetCachedResourcePath(const std::string& resource, const Variant& variant = {}) = 0;
  virtual void DownloadResource(const std::string& resource, const Variant& variant = {},
                                Progress progress = {}, FileCallback succeeded = {},
                                FileCallback failed = {}) = 0;
  virtual void DownloadBundle(const std::string& resource, const Variant& variant = {},
                              Progress progress = {}, FileCallback succeeded = {},
                              FileCallback failed = {}) = 0;
  virtual std::shared_ptr<TextureRequest> LoadTexture(const std::string& resource,
                                                      const Variant& variant = {}, TextureCallback ended = {},
                                                      Progress progress = {}) = 0;
  virtual std::shared_ptr<BundleRequest> LoadBundle(const std::string& resource, const Variant& variant = {},
                                                    BundleCallback ended = {}, Progress progress = {}) = 0;
  virtual bool IsDownloadingResource(const std::string& resource, const Variant& variant = {}) = 0;
  virtual std::shared_ptr<AssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                                  const Variant& variant = {}) = 0;
  virtual void CancelDownload(const std::string& resource, const Variant& variant = {}) = 0;
  virtual void CancelAllDownloads() = 0;
  virtual void DeleteCachedResource(const std::string& resource, const Variant& variant = {}) = 0;
  virtual void ClearCache() = 0;

  virtual void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                         Progress progress, FileCallback succeeded, FileCallback failed) = 0;
  virtual std::shared_ptr<TextureRequest> LoadTemporaryTexture(const std::string& url,
                                                               std::uint32_t resourceVersion,
                                                               TextureCallback ended = {},
                                                               Progress progress = {}) = 0;
  virtual std::shared_ptr<BundleRequest> LoadTemporaryBundle(const std::string& url,
                                                             std::uint32_t resourceVersion,
                                                             BundleCallback ended = {},
                                                             Progress progress = {}) = 0;
  virtual bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) = 0;
  // The absolute path of the URL's cached file, or none when it has no metadata.
  virtual std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) = 0;
  virtual void DeleteTemporaryResource(const std::string& url) = 0;
};

}  // namespace Quorvex::Assets
