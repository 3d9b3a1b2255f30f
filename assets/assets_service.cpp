// The assets service.
//
// Sections: registration and life cycle; variants and paths; configured resources (download,
// load); loading files into requests; temporary resources; cancelling and cache clearing.

#include "assets/assets_service.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/cache.h"
#include "assets/temporary_file_name.h"
#include "engine/app/application.h"
#include "engine/content/asset_bundle.h"
#include "engine/graphics/texture2d.h"
#include "engine/net/file_downloader.h"
#include "framework/core/component_host.h"
#include "framework/core/core.h"
#include "framework/core/service_registry.h"
#include "framework/logger/log.h"

namespace Quorvex::Assets {

namespace fs = std::filesystem;
using Code = AssetsRequestStatusCode;

QUORVEX_SERVICE_INTERFACE(IAssetsService, "Quorvex.Assets.IAssetsService");
// InitializeService subscribes to the component host's update event and writes log lines through
// ClearCache, so both services have to be up before this one.
QUORVEX_SERVICE(AssetsService, "Quorvex.Assets.AssetsService", (IAssetsService),
                .InitializeAfter({"Quorvex.Core.IComponentHost",
                                  "Quorvex.Logging.ILoggerConfiguratorService"}));

namespace {

// A path from the configuration used below a folder: relative, without "..".
bool StaysInside(const std::string& relative) {
  // The path is judged after normalising: "a/../b" becomes "b" and passes, while "a/../../b"
  // becomes "../b" and is refused. A root path is refused because joining it to a folder would
  // replace that folder.
  fs::path p(relative);
  if (relative.empty() || p.has_root_path()) return false;
  for (const auto& part : p.lexically_normal())
    if (part == "..") return false;
  return true;
}

std::string TrimLeadingSeparators(std::string s) {
  // "//a/b" becomes "a/b". For text made only of separators the search gives npos, and the erase
  // then empties the string.
  s.erase(0, s.find_first_not_of("/\\"));
  return s;
}

// " variant \"<id>\"" for a variant with an identifier.
std::string VariantSuffix(const AssetsResourceVariant& v) {
  return v.identifier.empty() ? std::string() : " variant \"" + v.identifier + "\"";
}

std::optional<std::string> ReadBytes(const std::string& path) {
  // Binary mode keeps the bytes as they are on platforms that translate line ends. An empty file
  // gives an empty string, and only a file that cannot be opened gives none.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds a request that is done without any transfer, so callers get the same kind of object for a
// cache hit or a refusal as for a real download. Its DownloadedFileLocation is the given path
// unchanged, so a successful one needs the resolved path, extension included.
std::shared_ptr<AssetFileDownloadRequest> FinishedRequest(const std::string& url, const std::string& path,
                                                          std::uint32_t version, bool success, Code code) {
  auto r = std::make_shared<AssetFileDownloadRequest>(url, path, version, 0);
  r->Finalize(success, code);
  return r;
}

}  // namespace

// A bundle file being loaded by the engine, polled once a frame.
struct AssetsService::BundleLoad {
  // This strong reference keeps the request alive while the engine loads, even if the caller has
  // dropped its own.
  std::shared_ptr<BundleRequest> request;
  std::shared_ptr<engine::AssetBundleCreateRequest> load;
};

// ---- registration and life cycle -------------------------------------------------------------

AssetsService::AssetsService() : alive_(std::make_shared<bool>(true)) {}

// Pending callbacks hold only a weak reference to the flag. Setting it to false also covers the
// time in which the members are being destroyed and the flag itself still exists.
AssetsService::~AssetsService() {
  *alive_ = false;
  if (auto host = host_.lock()) host->OnUpdate.Unsubscribe(updateSubscription_);
}

void AssetsService::InitializeService() {
  configNode_ = Core::Config().GetConfigNode<AssetsConfigNode>();
  // Default variants added before initialisation are dropped here, so AddDefaultVariant has to be
  // called after it.
  defaultVariants_.clear();
  // Bundle loads advance once a frame.
  if (auto host = Core::ComponentHost(); host && !host_.lock()) {
    // The subscription can outlive this object's last valid moment, so the handler checks the flag
    // before it touches any member.
    std::weak_ptr<bool> alive = alive_;
    updateSubscription_ = host->OnUpdate.Subscribe([this, alive] {
      if (auto a = alive.lock(); a && *a) PollBundleLoads();
    });
    // Remembering the host prevents a second subscription when the service is initialised again
    // while that host lives. It is also what the unsubscribing code needs.
    host_ = host;
  }
  // The cleaning comes last because it needs the configuration to know which cached files still
  // belong to a resource.
  ClearCache();
}

void AssetsService::DeinitializeService() {
  defaultVariants_.clear();
  // Running downloads are cancelled while the configuration node is still held. An ending that
  // arrives later checks through a weak pointer whether the node still exists before it touches
  // the variant.
  CancelAllDownloads();
  configNode_.reset();
  if (auto host = host_.lock()) host->OnUpdate.Unsubscribe(updateSubscription_);
  host_.reset();
}

AssetsConfigNode& AssetsService::Node() {
  // Fetches the node on first use, so the methods also work before InitializeService and after
  // DeinitializeService has released it.
  if (!configNode_) configNode_ = Core::Config().GetConfigNode<AssetsConfigNode>();
  return *configNode_;
}

// ---- variants and paths ----------------------------------------------------------------------

AssetsResourceVariant& AssetsService::GetVariant(const std::string& resource, const Variant& variant) {
  return VariantOf(Node().FindResource(resource), variant);
}

// A named variant has to match exactly, and an empty optional asks for the default. References
// returned from here point into the configuration node and are valid only as long as its lists do
// not change.
AssetsResourceVariant& AssetsService::VariantOf(AssetsResource& resource, const Variant& variant) {
  if (variant) {
    for (auto& v : resource.variants)
      if (v.identifier == *variant) return v;
    throw ArgumentException("Variant with identifier \"" + *variant + "\" does not exist in \"" +
                            resource.identifier + "\" resource.");
  }
  // The default variant counts only for a resource without a variant list; once there is a list,
  // it is ignored.
  if (!resource.HasVariants()) return resource.defaultVariant;
  // The order of the resource's variants decides, not the order in which defaults were added. With
  // variants "hd", "sd" and defaults "sd", "hd" the result is "hd".
  for (auto& v : resource.variants)
    for (auto& d : defaultVariants_)
      if (v.identifier == d) return v;
  throw ArgumentException(
      "Resource with identifier \"" + resource.identifier +
      "\" contains at least one variant. None from default variants were found. Use GetVariant "
      "with variantName instead.");
}

void AssetsService::AddDefaultVariant(const std::string& variantIdentifier) {
  defaultVariants_.push_back(variantIdentifier);
}

AssetsServerConfig AssetsService::GetServerConfig(const AssetsResourceVariant& variant) {
  // The custom server replaces the node's as a whole, and only when it has a url.
  return variant.customServerConfig.url.empty() ? Node().serverConfig : variant.customServerConfig;
}

// The path comes from identifiers and not from the server path, so moving a file on the server
// does not lose its cached copy. Resource "ui" with variant "hd" gives "ui/hd" below the resources
// folder, and without a variant identifier just "ui". The extension is absent, since it is known
// only after the download.
std::string AssetsService::CachePath(const AssetsResource& resource,
                                     const AssetsResourceVariant& variant) const {
  std::string relative = resource.identifier;
  if (!variant.identifier.empty()) relative += "/" + variant.identifier;
  // Identifiers come from configuration that a server may patch: they name folders, nothing more.
  if (!StaysInside(relative))
    throw ArgumentException("Resource \"" + resource.identifier + "\"" + VariantSuffix(variant) +
                            " cannot name a cache path.");
  return std::string(kResourcesFolder) + "/" + relative;
}

// The location a file has when it is stored under its server path. An empty result means there is
// no such usable location; callers test for that before they look for a copy to move.
std::string AssetsService::OldLayoutPath(const AssetsResourceVariant& variant) const {
  std::string relative = TrimLeadingSeparators(variant.serverRelativePath);
  if (!StaysInside(relative)) return {};
  return std::string(kResourcesFolder) + "/" + relative;
}

// Joins the two parts with exactly one slash: "base//" and "/a/b" give "base/a/b". An empty base
// raises ArgumentException, so callers can use this to check the configuration early.
std::string AssetsService::ServerAddress(const AssetsResourceVariant& variant) {
  std::string url = GetServerConfig(variant).url;
  if (url.empty()) throw ArgumentException("Server url cannot be empty.");
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/" + TrimLeadingSeparators(variant.serverRelativePath);
}

std::string AssetsService::ShippedCopyPath(const AssetsResourceVariant& variant) const {
  // Joins without checking. ShippedCopyUsable has to accept the variant first, because an absolute
  // right-hand path would replace the content folder.
  return (fs::path(engine::Application::streamingAssetsPath()) / variant.streamingAssetsPath).string();
}

// The cheap tests come first and the disk is asked last. The path is checked before it is joined,
// and a shipped version 3 does not serve a required version 4. With the error code, a file that
// cannot be examined counts as absent and does not throw.
bool AssetsService::ShippedCopyUsable(const AssetsResourceVariant& variant) const {
  std::error_code ec;
  return !variant.streamingAssetsPath.empty() && StaysInside(variant.streamingAssetsPath) &&
         variant.versionInStreamingAssets >= variant.requiredVersion &&
         fs::is_regular_file(ShippedCopyPath(variant), ec);
}

bool AssetsService::IsResourceUpToDate(const std::string& resource, const Variant& variant) {
  auto& r = Node().FindResource(resource);
  auto& v = VariantOf(r, variant);
  // Either source is enough, in the same order in which LoadResource tries them. Nothing is
  // downloaded or moved, so a good copy at the old layout path is not counted here.
  return ShippedCopyUsable(v) || Cache::IsCachedVersionUpToDate(CachePath(r, v), v.requiredVersion);
}

bool AssetsService::IsBundleUpToDate(const std::string& resource, const Variant& variant) {
  return IsResourceUpToDate(resource, variant);
}

std::string AssetsService::GetCachedResourcePath(const std::string& resource, const Variant& variant) {
  auto& r = Node().FindResource(resource);
  // Only the path is worked out; the version is not compared, so a caller that needs a current
  // file asks IsResourceUpToDate first.
  return Cache::Absolute(Cache::ResolveFile(CachePath(r, VariantOf(r, variant))));
}

// ---- configured resources --------------------------------------------------------------------

void AssetsService::StartVariantDownload(AssetsResource& resource, AssetsResourceVariant& variant,
                                         std::shared_ptr<AssetRequest> request, Progress progress,
                                         std::function<void(AssetFileDownloadRequest&)> done) {
  // Worked out before any state changes: an empty server url throws here and leaves neither the
  // request nor the variant marked as downloading.
  const std::string address = ServerAddress(variant);
  Log::InfoFormat("Downloading resource \"{0}\"{1} from remote server...", resource.identifier,
                  VariantSuffix(variant));
  request->State = AssetRequestState::Downloading;
  // From here to the end of the transfer this field marks the variant as busy. A second download
  // is refused on seeing it, and CancelDownload finds the transfer through it.
  variant.DownloadRequest = request;
  auto file = Track(std::make_shared<AssetFileDownloadRequest>(address, CachePath(resource, variant),
                                                               variant.requiredVersion, Node().timeout));
  request->FileDownloadRequest = file;
  std::weak_ptr<bool> alive = alive_;
  // The request owns the file request, which owns these callbacks. A strong pointer here would
  // close that circle and keep all three alive.
  std::weak_ptr<AssetRequest> weakRequest = request;
  // A plain pointer into the configuration node; it is used only after the weak node pointer has
  // been locked.
  AssetsResourceVariant* v = &variant;
  std::weak_ptr<AssetsConfigNode> node = configNode_;
  auto end = [this, alive, weakRequest, v, node, done](AssetFileDownloadRequest& f) {
    // Once the service is gone the list and the variant are left alone, and done is not called
    // either.
    if (auto a = alive.lock(); !a || !*a) return;
    std::shared_ptr<AssetFileDownloadRequest> hold;  // f stays alive through the callbacks
    for (auto& d : downloads_)
      if (d.get() == &f) hold = d;
    // The list may hold the last reference, so the request has to be held before it is removed.
    Untrack(&f);
    if (auto r = weakRequest.lock()) {
      r->State = AssetRequestState::Idle;
      // The mark is cleared only if it still belongs to this request, so that a late ending cannot
      // free a variant which another request has taken. It is cleared before done runs, so a
      // callback may start the same download again.
      if (auto n = node.lock(); n && v->DownloadRequest == r) v->DownloadRequest.reset();
    }
    if (done) done(f);
  };
  file->StartDownload(
      [weakRequest, progress](float p) {
        if (auto r = weakRequest.lock()) r->SetProgress(p);
        if (progress) progress(p);
      },
      end, end);
}

// Fetches the file even when a current copy is at the cache path; only a copy found at the old
// layout path saves the transfer. Configuration errors are thrown to the caller, while results, a
// refusal included, come through the callbacks.
void AssetsService::DownloadResource(const std::string& resource, const Variant& variant, Progress progress,
                                     FileCallback succeeded, FileCallback failed) {
  auto& r = Node().FindResource(resource);
  auto& v = VariantOf(r, variant);
  ServerAddress(v);  // an empty server address is a configuration error, raised now
  const std::string cachePath = CachePath(r, v);
  const std::string oldPath = OldLayoutPath(v);
  if (!oldPath.empty() && oldPath != cachePath &&
      Cache::IsCachedVersionUpToDate(oldPath, v.requiredVersion)) {
    Log::InfoFormat("Moving resource \"{0}\"{1} to the new path...", r.identifier, VariantSuffix(v));
    Cache::MoveFile(oldPath, cachePath);
    // The result of the move is tested afresh: if the resource is still not up to date, the method
    // goes on to a normal download.
    if (IsResourceUpToDate(resource, variant)) {
      if (progress) progress(1);
      // This request lives only until the method returns, so the callback must not keep the
      // pointer.
      auto done = FinishedRequest(ServerAddress(v), Cache::ResolveFile(cachePath), v.requiredVersion, true,
                                  Code::Success);
      if (succeeded) succeeded(done.get());
      return;
    }
  }
  if (v.IsDownloading()) {
    // The refused request is not tracked and never touches the variant, so the running download
    // goes on undisturbed.
    auto refused =
        FinishedRequest(ServerAddress(v), cachePath, v.requiredVersion, false, Code::AlreadyDownloading);
    if (progress) progress(1);
    if (failed) failed(refused.get());
    return;
  }
  // The variant holds the request while it downloads; the callbacks only look at it.
  auto request = std::make_shared<AssetRequest>();
  std::weak_ptr<AssetRequest> weak = request;
  StartVariantDownload(r, v, request, progress, [weak, succeeded, failed](AssetFileDownloadRequest& f) {
    if (auto request = weak.lock()) {
      if (f.IsSuccessful())
        request->Finish(true);
      else
        request->Finish(false, f.Error(), f.StatusCode());
    }
    // The result was settled before the callback began, so it can choose here. The pointer is lent
    // for the length of the call.
    auto& callback = f.IsSuccessful() ? succeeded : failed;
    if (callback) callback(&f);
  });
}

void AssetsService::DownloadBundle(const std::string& resource, const Variant& variant, Progress progress,
                                   FileCallback succeeded, FileCallback failed) {
  DownloadResource(resource, variant, std::move(progress), std::move(succeeded), std::move(failed));
}

std::shared_ptr<TextureRequest> AssetsService::LoadTexture(const std::string& resource,
                                                           const Variant& variant, TextureCallback ended,
                                                           Progress progress) {
  auto& r = Node().FindResource(resource);
  auto& v = VariantOf(r, variant);
  auto request = std::make_shared<TextureRequest>();
  // Handlers are attached before LoadResource, because a request served from a local file can
  // finish inside that call; a later subscription would miss the event.
  if (ended)
    request->Finished.Subscribe([ended](AssetRequest& a) { ended(static_cast<TextureRequest&>(a)); });
  if (progress) request->ProgressUpdated.Subscribe(progress);
  LoadResource(request, r, v, false);
  return request;
}

std::shared_ptr<BundleRequest> AssetsService::LoadBundle(const std::string& resource, const Variant& variant,
                                                         BundleCallback ended, Progress progress) {
  auto& r = Node().FindResource(resource);
  auto& v = VariantOf(r, variant);
  // The concrete type has to agree with the true passed to LoadResource, which casts the request
  // back on the strength of that flag alone.
  auto request = std::make_shared<BundleRequest>();
  if (ended) request->Finished.Subscribe([ended](AssetRequest& a) { ended(static_cast<BundleRequest&>(a)); });
  if (progress) request->ProgressUpdated.Subscribe(progress);
  LoadResource(request, r, v, true);
  return request;
}

// Tries the sources from nearest to farthest: a bundle already in memory, the shipped copy, the
// cache (after moving an old-layout file into it) and at last the server. The first three can
// finish the request before this method returns.
void AssetsService::LoadResource(const std::shared_ptr<AssetRequest>& request, AssetsResource& resource,
                                 AssetsResourceVariant& variant, bool bundle) {
  const std::string suffix = VariantSuffix(variant);
  // Asked first because the engine may refuse to load the same bundle twice, whatever file it
  // comes from.
  if (bundle && !variant.resourceName.empty())
    if (auto* loaded = engine::AssetBundle::Find(variant.resourceName)) {
      Log::InfoFormat("Loading asset bundle \"{0}\" from memory...", variant.resourceName);
      static_cast<BundleRequest&>(*request).Bundle = loaded;
      request->Finish(true);
      return;
    }
  if (ShippedCopyUsable(variant)) {
    // The higher version is still loaded. Shipped version 5 with required version 4 gives the
    // warning and then version 5.
    if (variant.versionInStreamingAssets > variant.requiredVersion)
      Log::WarningFormat(
          "Resource \"{0}\"{1} version in streaming assets is higher than required. It can cause unexpected "
          "error in "
          "future updates.",
          resource.identifier, suffix);
    Log::InfoFormat("Loading resource \"{0}\"{1} from streaming assets...", resource.identifier, suffix);
    LoadFile(request, ShippedCopyPath(variant), bundle);
    return;
  }
  const std::string cachePath = CachePath(resource, variant);
  const std::string oldPath = OldLayoutPath(variant);
  if (!oldPath.empty() && oldPath != cachePath &&
      Cache::IsCachedVersionUpToDate(oldPath, variant.requiredVersion)) {
    Log::InfoFormat("Moving resource \"{0}\"{1} to the new path...", resource.identifier, suffix);
    // After the move the usual cache test below decides, so a move that did not work simply leads
    // to a download.
    Cache::MoveFile(oldPath, cachePath);
  }
  if (!Cache::IsCachedVersionUpToDate(cachePath, variant.requiredVersion)) {
    // Unlike a cache hit, a running download is not shared: the second request fails at once and
    // does not wait for the first.
    if (variant.IsDownloading()) {
      request->Finish(false,
                      "Another request is already downloading the resource variant. Check if any request is "
                      "downloading the variant before starting the download. ",
                      Code::AlreadyDownloading);
      return;
    }
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<AssetRequest> weak = request;
    // No separate progress callback is passed, because the request itself receives the progress
    // and raises ProgressUpdated for its subscribers.
    StartVariantDownload(resource, variant, request, {},
                         [this, alive, weak, bundle](AssetFileDownloadRequest& f) {
                           auto request = weak.lock();
                           if (!request) return;
                           // The transfer is over, so the reference to it is dropped before
                           // loading begins; nothing can then be cancelled through the request.
                           request->FileDownloadRequest.reset();
                           if (!f.IsSuccessful()) return request->Finish(false, f.Error(), f.StatusCode());
                           if (auto a = alive.lock(); a && *a)
                             LoadFile(request, Cache::Absolute(f.DownloadedFileLocation()), bundle);
                         });
    return;
  }
  Log::InfoFormat("Loading resource \"{0}\"{1} from local cache...", resource.identifier, suffix);
  // The cache path has no extension, so it has to be resolved to the real file name before the
  // engine can open it.
  LoadFile(request, Cache::Absolute(Cache::ResolveFile(cachePath)), bundle);
}

// ---- loading files into requests -------------------------------------------------------------

void AssetsService::LoadFile(const std::shared_ptr<AssetRequest>& request, const std::string& absolutePath,
                             bool bundle) {
  // Textures are decoded within this call, so their request is finished on return. Bundles are
  // queued and finish through PollBundleLoads, possibly some frames later.
  request->State = AssetRequestState::Loading;
  if (!bundle) {
    auto& texture = static_cast<TextureRequest&>(*request);
    auto loaded = std::make_shared<engine::Texture2D>(2, 2);
    auto bytes = ReadBytes(absolutePath);
    // A missing file and undecodable bytes end in the same error. The test for no bytes comes
    // first, because the span reads through the optional.
    if (!bytes ||
        !loaded->LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))) {
      request->Finish(false, "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.",
                      Code::ResourceLoadFailed);
      return;
    }
    // Set only after decoding has succeeded, so a failed request leaves LoadedTexture null.
    texture.LoadedTexture = loaded;
    Log::InfoFormat("Loaded Texture from path {0}.", absolutePath);
    request->Finish(true);
    return;
  }
  auto load = std::make_unique<BundleLoad>();
  load->request = std::static_pointer_cast<BundleRequest>(request);
  load->load = engine::AssetBundle::LoadFromFileAsync(absolutePath);
  bundleLoads_.push_back(std::move(load));
  // Polling at once finishes a load that is already complete without waiting a frame, and gives
  // the others their first progress value.
  PollBundleLoads();
}

void AssetsService::PollBundleLoads() {
  // The list is taken over before the loop because Finish and SetProgress run handlers that may
  // start further loads. Those add to bundleLoads_ and could invalidate the iteration; unfinished
  // loads are put back into the same list.
  auto loads = std::move(bundleLoads_);
  bundleLoads_.clear();
  for (auto& l : loads) {
    auto& request = *l->request;
    if (Core::IsDeinitializing()) {
      // Nobody will receive a bundle that is ready during shutdown, so it is unloaded here and
      // does not stay in the engine.
      if (l->load->isDone() && l->load->assetBundle()) l->load->assetBundle()->Unload();
      request.Finish(false, "The framework is being deinitialized.", Code::ResourceLoadFailed);
      continue;
    }
    if (!l->load->isDone()) {
      request.SetProgress(l->load->progress());
      // Moving the pointer leaves the entry itself in place, but l is empty from here on, so the
      // loop has to continue directly.
      bundleLoads_.push_back(std::move(l));
      continue;
    }
    request.Bundle = l->load->assetBundle();
    // A load can be done without a bundle, so a null result is the sign of failure. Bundle then
    // stays null for the handlers.
    if (!request.Bundle) {
      request.Finish(false,
                     "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.",
                     Code::ResourceLoadFailed);
      continue;
    }
    request.Finish(true);
  }
}

// ---- temporary resources ---------------------------------------------------------------------

void AssetsService::DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                              Progress progress, FileCallback succeeded,
                                              FileCallback failed) {
  if (url.empty()) {
    Log::ErrorFormat("Invalid url `{0}`.", url);
    if (progress) progress(1);
    // The one case in which a callback gets a null pointer, as there is no request to describe. A
    // failure callback has to test for it.
    if (failed) failed(nullptr);
    return;
  }
  bool upToDate = false;
  // Both conditions are needed: a path may be known for the url while its version does not meet
  // the one asked for.
  if (auto cached = Cache::GetCachedFilePathForUrl(url, resourceVersion, upToDate); cached && upToDate) {
    // ClearCache removes temporary files by their last access, so each use renews the file's time.
    Cache::TouchAccessTime(*cached);
    if (progress) progress(1);
    // The cached path already names the complete file, which makes DownloadedFileLocation correct
    // without a transfer.
    auto done = FinishedRequest(url, *cached, resourceVersion, true, Code::Success);
    if (succeeded) succeeded(done.get());
    return;
  }
  Log::InfoFormat("Downloading resource \"{0}\" from remote server...", url);
  auto file = Track(std::make_shared<AssetFileDownloadRequest>(url, TemporaryBaseName(url), resourceVersion,
                                                               Node().timeout));
  std::weak_ptr<bool> alive = alive_;
  // The list is touched only while the service lives, but the caller's callback runs in either
  // case. This differs from StartVariantDownload, which stays silent once the service is gone.
  auto end = [this, alive, succeeded, failed](AssetFileDownloadRequest& f) {
    std::shared_ptr<AssetFileDownloadRequest> hold;
    if (auto a = alive.lock(); a && *a) {
      for (auto& d : downloads_)
        if (d.get() == &f) hold = d;
      Untrack(&f);
    }
    auto& callback = f.IsSuccessful() ? succeeded : failed;
    // The request has left the list by now, and only the local reference keeps it valid during the
    // callback.
    if (callback) callback(&f);
  };
  file->StartDownload(progress, end, end);
}

void AssetsService::LoadTemporaryResource(const std::shared_ptr<AssetRequest>& request,
                                          const std::string& url, std::uint32_t version, bool bundle) {
  bool upToDate = false;
  // The cache is asked here as well as in DownloadTemporaryResource, so that a hit goes straight
  // to loading and the request never passes through the Downloading state.
  if (auto cached = Cache::GetCachedFilePathForUrl(url, version, upToDate); cached && upToDate) {
    Log::InfoFormat("Will load resource '{0}' from local cache under path '{1}'.", url, *cached);
    Cache::TouchAccessTime(*cached);
    LoadFile(request, Cache::Absolute(*cached), bundle);
    return;
  }
  Log::InfoFormat("Will download resource '{0}' from remote server.", url);
  request->State = AssetRequestState::Downloading;
  std::weak_ptr<bool> alive = alive_;
  // The callbacks hold the request strongly. No variant keeps a temporary request, so without this
  // a caller that drops the returned pointer would lose the load; no circle arises, as the request
  // does not hold the transfer.
  DownloadTemporaryResource(
      url, version, [request](float p) { request->SetProgress(p); },
      [this, alive, request, bundle](AssetFileDownloadRequest* f) {
        request->FileDownloadRequest.reset();
        // The request may outlive the service. In that case the file is downloaded, but it is not
        // loaded and Finished is not raised.
        if (auto a = alive.lock(); a && *a)
          LoadFile(request, Cache::Absolute(f->DownloadedFileLocation()), bundle);
      },
      [request](AssetFileDownloadRequest* f) {
        // Null stands for the empty url, and there is no request from which to read an error or a
        // status.
        if (!f) return request->Finish(false, "Invalid url.", Code::BadWebRequest);
        request->Finish(false, f->Error(), f->StatusCode());
      });
}

std::shared_ptr<TextureRequest> AssetsService::LoadTemporaryTexture(const std::string& url,
                                                                    std::uint32_t resourceVersion,
                                                                    TextureCallback ended,
                                                                    Progress progress) {
  auto request = std::make_shared<TextureRequest>();
  if (ended)
    request->Finished.Subscribe([ended](AssetRequest& a) { ended(static_cast<TextureRequest&>(a)); });
  if (progress) request->ProgressUpdated.Subscribe(progress);
  // Called after the subscriptions, since a cached texture is decoded and reported before this
  // returns.
  LoadTemporaryResource(request, url, resourceVersion, false);
  return request;
}

std::shared_ptr<BundleRequest> AssetsService::LoadTemporaryBundle(const std::string& url,
                                                                  std::uint32_t resourceVersion,
                                                                  BundleCallback ended, Progress progress) {
  auto request = std::make_shared<BundleRequest>();
  if (ended) request->Finished.Subscribe([ended](AssetRequest& a) { ended(static_cast<BundleRequest&>(a)); });
  if (progress) request->ProgressUpdated.Subscribe(progress);
  LoadTemporaryResource(request, url, resourceVersion, true);
  return request;
}

bool AssetsService::IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) {
  bool upToDate = false;
  // Only the out parameter matters. It starts as false, so an unknown url counts as not up to
  // date, and the access time is not renewed by asking.
  Cache::GetCachedFilePathForUrl(url, resourceVersion, upToDate);
  return upToDate;
}

std::optional<std::string> AssetsService::GetCachedTemporaryResourcePath(const std::string& url) {
  const std::string base = TemporaryBaseName(url);
  // Metadata is written last, so its absence means that no complete file is known. The version is
  // not compared, so the path may lead to an older copy.
  if (!Cache::LoadFileMeta(base)) return std::nullopt;
  return Cache::Absolute(Cache::ResolveFile(base));
}

void AssetsService::DeleteTemporaryResource(const std::string& url) {
  Cache::DeleteFile(TemporaryBaseName(url), false);
}

// ---- cancelling and cache clearing -----------------------------------------------------------

std::shared_ptr<AssetFileDownloadRequest> AssetsService::Track(
    std::shared_ptr<AssetFileDownloadRequest> request) {
  // The list keeps a transfer alive until its end handler removes it, as its callbacks point at
  // the request object. Returning the pointer allows creating and tracking in one expression.
  if (request) downloads_.push_back(request);
  return request;
}

void AssetsService::Untrack(const AssetFileDownloadRequest* request) {
  // This may destroy the request, so an end handler that still uses it takes its own reference
  // first.
  std::erase_if(downloads_, [&](const auto& d) { return d.get() == request; });
}

bool AssetsService::IsDownloadingResource(const std::string& resource, const Variant& variant) {
  return GetVariant(resource, variant).IsDownloading();
}

std::shared_ptr<AssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resource,
                                                                       const Variant& variant) {
  // Null when nothing is downloading. An unknown resource or variant throws, as in the other
  // lookups.
  return GetVariant(resource, variant).DownloadRequest;
}

void AssetsService::CancelDownload(const std::string& resource, const Variant& variant) {
  auto& v = GetVariant(resource, variant);
  // All three tests are needed: the variant can be idle, or its request can have left the download
  // stage. The variant is not cleared here, since the transfer's failure handler does that.
  if (v.DownloadRequest && v.DownloadRequest->State == AssetRequestState::Downloading &&
      v.DownloadRequest->FileDownloadRequest) {
    v.DownloadRequest->FileDownloadRequest->CancelDownload();
    return;
  }
  if (variant)
    Log::WarningFormat(
        "There is no asset download request being active for the resource: {0} with variant {1}.", resource,
        *variant);
  else
    Log::WarningFormat("There is no asset download request being active for the resource: {0}.", resource);
}

void AssetsService::CancelAllDownloads() {
  // An end handler removes its request from downloads_. Iterating over a copy stays valid if that
  // happens during Cancel, and it keeps every request alive until the loop is over.
  auto downloads = downloads_;
  for (auto& d : downloads) d->CancelDownload();
}

void AssetsService::DeleteCachedResource(const std::string& resource, const Variant& variant) {
  auto& r = Node().FindResource(resource);
  // Touches the file under the cache path only; a running download of the same variant is not
  // cancelled.
  Cache::DeleteFile(CachePath(r, VariantOf(r, variant)), true);
}

void AssetsService::RemoveDownloadLeftovers() {
  std::vector<std::string> running;
  // The temporary files of transfers in progress must survive. A request that is not running gives
  // "", which matches no file found below.
  for (auto& d : downloads_) running.push_back(d->PartialFilePath());
  const fs::path root(Cache::Root());
  for (const char* folder : {kResourcesFolder, kTemporaryFolder}) {
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) continue;
    // Files are collected first and removed afterwards, because changing a directory during its
    // iteration has unspecified effects on what the iterator still returns.
    std::vector<fs::path> leftovers;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const bool partial = engine::net::FileDownloader::IsPartialFileName(name);
      // Metadata that was not written to its end is recognised by this part of the name, as in
      // "a.meta.tmp-7".
      const bool metaTemporary = name.find(".meta.tmp-") != std::string::npos;
      if ((partial || metaTemporary) && it->is_regular_file(ec) &&
          std::find(running.begin(), running.end(), it->path().string()) == running.end())
        leftovers.push_back(it->path());
    }
    for (auto& p : leftovers) {
      Log::InfoFormat("Removed unfinished download from the cache: {0}",
                      fs::relative(p, root, ec).generic_string());
      fs::remove(p, ec);
    }
  }
}

// Works in three passes: resource files without a configured owner, temporary files past their
// retention, and remains of unfinished downloads. Only the last pass knows which transfers are
// running.
void AssetsService::ClearCache() {
  auto& node = Node();
  // 1-3. files of resources that are no longer configured
  std::vector<std::string> configured;
  // These are the same paths CachePath gives to the download code, so a file is kept exactly when
  // a configured variant would look for it. The default variant is listed only where there are no
  // others.
  for (auto& r : node.resources) {
    try {
      if (r.HasVariants())
        for (auto& v : r.variants) configured.push_back(CachePath(r, v));
      else
        configured.push_back(CachePath(r, r.defaultVariant));
    } catch (const ArgumentException& e) {
      // One unusable identifier is logged and passed over, so it cannot stop the cleaning or the
      // initialisation that called it.
      Log::Warning(e.what());
    }
  }
  for (auto& entry : Cache::GetEntriesInDirectory(kResourcesFolder)) {
    if (std::find(configured.begin(), configured.end(), entry.basePath) != configured.end()) continue;
    Log::InfoFormat("Removed undefined assets resource from the cache: {0}", entry.filePath);
    Cache::DeleteFile(entry.basePath, true);
  }
  // 4. temporary files not read within the retention
  const fs::path root(Cache::Root());
  const auto now = std::chrono::system_clock::now();
  const auto retention = node.TemporaryResourcesRetentionTimeSpan();
  std::error_code ec;
  if (fs::is_directory(root / kTemporaryFolder, ec)) {
    std::vector<std::string> expired;
    for (auto it = fs::recursive_directory_iterator(root / kTemporaryFolder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // Metadata is not judged by its own age; the file it belongs to decides.
      if (!it->is_regular_file(ec) || it->path().extension() == ".meta") continue;
      const std::string name = it->path().filename().string();
      // Left to RemoveDownloadLeftovers, which spares the files of running transfers.
      if (engine::net::FileDownloader::IsPartialFileName(name)) continue;
      std::string relative = fs::relative(it->path(), root, ec).generic_string();
      auto accessed = Cache::GetLastAccessTimeToFile(relative);
      // With a retention of 168 hours, a file read 169 hours ago goes and one read exactly 168
      // hours ago stays. A file whose access time cannot be found is kept.
      if (accessed && now - *accessed > retention) expired.push_back(relative);
    }
    for (auto& file : expired) {
      Log::InfoFormat("Removed unused assets temporary file from the cache: {0}", file);
      Cache::DeleteFile(file, false);
    }
  }
  // Unfinished downloads of an earlier run (a killed program) never count as cached files.
  RemoveDownloadLeftovers();
}

}  // namespace Quorvex::Assets
