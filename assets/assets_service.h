/*
 * Finds, downloads, caches and loads texture and bundle files for configured resources, and does
 * the same for temporary files named by URL and version. A caller names a resource and perhaps a
 * variant; a usable cached or shipped copy is loaded directly, and otherwise a download runs
 * first. Downloads in progress are held by the service, so one goes on even if the caller keeps no
 * pointer to it. Initialisation has to come first, since the configuration is null until then.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/i_assets_service.h"
#include "engine/event/event.h"
#include "framework/core/core_service.h"

namespace Quorvex {
class IComponentHost;
}

namespace Quorvex::Assets {

// The assets service ("Quorvex.Assets.AssetsService", identified by IAssetsService). Reads the
// "CoreAssets" node and clears the cache when initialised; cancels every download when
// deinitialised.
class AssetsService : public CoreService, public IAssetsService {
 public:
  AssetsService();
  // The body has to stand where BundleLoad is complete, because destroying bundleLoads_ deletes
  // objects of that type, which is just declared here.
  ~AssetsService() override;

  // With no variant named, the resource's own default variant or one from the default variant list
  // is chosen. ArgumentException is thrown if neither fits, or if the resource or the named
  // variant is unknown.
  AssetsResourceVariant& GetVariant(const std::string& resource, const Variant& variant = {}) override;
  void AddDefaultVariant(const std::string& variantIdentifier) override;
  const std::vector<std::string>& GetDefaultVariants() const override { return defaultVariants_; }
  AssetsServerConfig GetServerConfig(const AssetsResourceVariant& variant) override;

  bool IsResourceUpToDate(const std::string& resource, const Variant& variant = {}) override;
  bool IsBundleUpToDate(const std::string& resource, const Variant& variant = {}) override;
  std::string GetCachedResourcePath(const std::string& resource, const Variant& variant = {}) override;
  void DownloadResource(const std::string& resource, const Variant& variant = {}, Progress progress = {},
                        FileCallback succeeded = {}, FileCallback failed = {}) override;
  void DownloadBundle(const std::string& resource, const Variant& variant = {}, Progress progress = {},
                      FileCallback succeeded = {}, FileCallback failed = {}) override;
  // The ended callback may run before this returns, for instance when the resource is already
  // downloading, so it must not count on the caller having stored the returned pointer.
  std::shared_ptr<TextureRequest> LoadTexture(const std::string& resource, const Variant& variant = {},
                                              TextureCallback ended = {}, Progress progress = {}) override;
  std::shared_ptr<BundleRequest> LoadBundle(const std::string& resource, const Variant& variant = {},
                                            BundleCallback ended = {}, Progress progress = {}) override;
  bool IsDownloadingResource(const std::string& resource, const Variant& variant = {}) override;
  std::shared_ptr<AssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                          const Variant& variant = {}) override;
  void CancelDownload(const std::string& resource, const Variant& variant = {}) override;
  void CancelAllDownloads() override;
  void DeleteCachedResource(const std::string& resource, const Variant& variant = {}) override;
  // Does not empty the cache: files of configured variants stay, while other resource files and
  // temporary files left unread for long are removed.
  void ClearCache() override;

  // A cached file at the requested version or a higher one is used without network, so version 2
  // on disk serves a request for 1 but not for 3.
  void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion, Progress progress,
                                 FileCallback succeeded, FileCallback failed) override;
  std::shared_ptr<TextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                       TextureCallback ended = {},
                                                       Progress progress = {}) override;
  std::shared_ptr<BundleRequest> LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion,
                                                     BundleCallback ended = {},
                                                     Progress progress = {}) override;
  bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) override;
  std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) override;
  void DeleteTemporaryResource(const std::string& url) override;

  // The configuration in use (null while not initialised).
  const std::shared_ptr<AssetsConfigNode>& configNode() const { return configNode_; }

 protected:
  void InitializeService() override;
  void DeinitializeService() override;

 private:
  struct BundleLoad;
  AssetsConfigNode& Node();
  AssetsResourceVariant& VariantOf(AssetsResource& resource, const Variant& variant);
  // Gives a path without extension, such as AssetBundles/hud/small for a named variant or
  // AssetBundles/logo for a default one; the extension is kept in the metadata.
  std::string CachePath(const AssetsResource& resource, const AssetsResourceVariant& variant) const;
  // Built from the server path instead of the identifiers, as in AssetBundles/img/logo.png for
  // /img/logo.png. A file found there is moved to its CachePath.
  std::string OldLayoutPath(const AssetsResourceVariant& variant) const;
  std::string ServerAddress(const AssetsResourceVariant& variant);
  bool ShippedCopyUsable(const AssetsResourceVariant& variant) const;
  std::string ShippedCopyPath(const AssetsResourceVariant& variant) const;
  void StartVariantDownload(AssetsResource& resource, AssetsResourceVariant& variant,
                            std::shared_ptr<AssetRequest> request, Progress progress,
                            std::function<void(AssetFileDownloadRequest&)> done);
  void LoadResource(const std::shared_ptr<AssetRequest>& request, AssetsResource& resource,
                    AssetsResourceVariant& variant, bool bundle);
  void LoadTemporaryResource(const std::shared_ptr<AssetRequest>& request, const std::string& url,
                             std::uint32_t version, bool bundle);
  void LoadFile(const std::shared_ptr<AssetRequest>& request, const std::string& absolutePath, bool bundle);
  std::shared_ptr<AssetFileDownloadRequest> Track(std::shared_ptr<AssetFileDownloadRequest> request);
  void Untrack(const AssetFileDownloadRequest* request);
  void PollBundleLoads();
  void RemoveDownloadLeftovers();

  std::shared_ptr<AssetsConfigNode> configNode_;
  std::vector<std::string> defaultVariants_;
  // Downloads in progress (kept alive here until they end).
  std::vector<std::shared_ptr<AssetFileDownloadRequest>> downloads_;
  // Held by pointer so that an entry keeps its address while the vector grows.
  std::vector<std::unique_ptr<BundleLoad>> bundleLoads_;
  std::shared_ptr<bool> alive_;
  std::weak_ptr<IComponentHost> host_;
  engine::Event<>::Subscription updateSubscription_{};
};

}  // namespace Quorvex::Assets
