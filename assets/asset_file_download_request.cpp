/*
 * Drives one downloader from start to a settled result. StartDownload routes the downloader's two
 * endings to OnDownloadSucceeded and OnDownloadFailed, which settle the state through Finalize and
 * then run the one callback it has kept. On success the file first gets its extension and its
 * metadata, so the caller hears of it only when it can be found again. An error in that step turns
 * the finished transfer into a failure with its own status and text.
 */
#include "assets/asset_file_download_request.h"

#include <filesystem>
#include <utility>

#include "assets/cache.h"
#include "engine/net/headers.h"
#include "framework/logger/log.h"

namespace Quorvex::Assets {

namespace fs = std::filesystem;

std::string ExtensionForContentType(const std::string& contentType) {
  // Only the media type is compared, so parameters after it do not matter: "image/png; charset=x"
  // still gives ".png".
  const std::string type = engine::net::MediaType(contentType);
  if (type == "video/mp4") return ".mp4";
  if (type == "text/html") return ".html";
  if (type == "image/png") return ".png";
  if (type == "image/gif") return ".gif";
  if (type == "image/jpg" || type == "image/jpeg") return ".jpg";
  return "";
}

// Members are initialised in declaration order: the downloader copies relativeSavePath before it
// is moved into relativeSavePath_, and downloadedFileLocation_ then copies the member, not the
// emptied parameter.
AssetFileDownloadRequest::AssetFileDownloadRequest(std::string url, std::string relativeSavePath,
                                                   std::uint32_t version, int timeoutMs)
    : fileDownloadRequest_(std::make_unique<engine::net::FileDownloader>(std::move(url), relativeSavePath,
                                                                         Cache::Root(), timeoutMs)),
      relativeSavePath_(std::move(relativeSavePath)),
      version_(version),
      downloadedFileLocation_(relativeSavePath_) {
  fileDownloadRequest_->overwriteIfExists = true;
}

AssetFileDownloadRequest::~AssetFileDownloadRequest() = default;

void AssetFileDownloadRequest::StartDownload(std::function<void(float)> progressChangedTo, Callback succeeded,
                                             Callback failed) {
  // Tested before downloadStarted_, because a request can be finalised without ever having been
  // started.
  if (isDone_) {
    Log::Error("The download process has already been finalized.");
    return;
  }
  if (downloadStarted_) {
    Log::Error("The download process has already been started");
    return;
  }
  downloadStarted_ = true;
  // The callbacks are stored before Start, so even an immediate end finds them.
  successCallback_ = std::move(succeeded);
  failureCallback_ = std::move(failed);
  fileDownloadRequest_->onProgress = std::move(progressChangedTo);
  fileDownloadRequest_->onSuccess = [this](engine::net::FileDownloader&) { OnDownloadSucceeded(); };
  fileDownloadRequest_->onFailure = [this](engine::net::FileDownloader&) { OnDownloadFailed(); };
  fileDownloadRequest_->Start();
}

void AssetFileDownloadRequest::CancelDownload() { fileDownloadRequest_->Cancel(); }

void AssetFileDownloadRequest::Finalize(bool success, std::optional<AssetsRequestStatusCode> status) {
  isDone_ = true;
  // A finished request calls nobody again; dropping the callbacks also frees what they hold.
  auto succeeded = std::move(successCallback_);
  auto failed = std::move(failureCallback_);
  successCallback_ = success ? succeeded : nullptr;
  failureCallback_ = success ? nullptr : failed;
  isSuccessful_ = success;
  // Without a given status the downloader's own decides, so a cancelled transfer gives
  // WebRequestCanceled.
  statusCode_ = status ? *status : AnalyzeFileDownloaderStatusCode(fileDownloadRequest_->status());
}

void AssetFileDownloadRequest::OnDownloadSucceeded() {
  // A missing header gives an empty extension; the file then keeps its bare base path and is not
  // renamed.
  const std::string contentType = fileDownloadRequest_->responseHeaders().Get("Content-Type").value_or("");
  const std::string extension = ExtensionForContentType(contentType);
  const std::string finalPath = relativeSavePath_ + extension;
  std::error_code ec;
  // An older copy recorded under another extension would be left behind unnamed.
  if (auto old = Cache::LoadFileMeta(relativeSavePath_); old && old->fileExtension != extension)
    fs::remove(Cache::Absolute(relativeSavePath_ + old->fileExtension), ec);
  if (!extension.empty()) fs::rename(Cache::Absolute(relativeSavePath_), Cache::Absolute(finalPath), ec);
  try {
    // Throwing here sends a failed rename through the same clean-up as failed metadata.
    if (ec) throw InvalidOperationException("Cannot rename the download: " + ec.message());
    Cache::CreateFileMeta(relativeSavePath_, version_, contentType, extension);
  } catch (const std::exception& e) {
    Log::ErrorFormat(
        "Could not create meta file for asset '{0}' in version '{1}'. The file might be corrupted.",
        FileUrl(), version_);
    error_ = e.what();
    Cache::DeleteFile(finalPath, false);
    fs::remove(Cache::Absolute(relativeSavePath_), ec);
    // The downloader succeeded, but nothing usable is on disk: report the save failure.
    Finalize(false, AssetsRequestStatusCode::ResourceSaveFailed);
    // The member is emptied before the call, so the callback cannot run twice and its captures are
    // released afterwards.
    if (auto callback = std::exchange(failureCallback_, nullptr)) callback(*this);
    return;
  }
  downloadedFileLocation_ = finalPath;
  Finalize(true);
  if (auto callback = std::exchange(successCallback_, nullptr)) callback(*this);
}

void AssetFileDownloadRequest::OnDownloadFailed() {
  // The downloader has removed its temporary file already. An older complete copy at this path
  // (with its own metadata and version) is kept: a failed refresh loses nothing.
  Finalize(false);
  if (auto callback = std::exchange(failureCallback_, nullptr)) callback(*this);
}

}  // namespace Quorvex::Assets
