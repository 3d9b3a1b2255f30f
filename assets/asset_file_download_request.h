#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "assets/assets_request_status_code.h"
#include "engine/net/file_downloader.h"

namespace Quorvex::Assets {

// One file download into the asset cache: the bytes go to `relativeSavePath` (a base path in the
// data folder), then the response's content type picks the extension, the file is renamed to
// "<base><extension>" and its metadata written beside it (the metadata is written last, so a
// file without metadata is never taken for a cached one). Created, started once, finalised once.
// Callbacks run on the main thread; the request must be kept alive by its owner until it is done.
class AssetFileDownloadRequest {
 public:
  using Callback = std::function<void(AssetFileDownloadRequest&)>;

  AssetFileDownloadRequest(std::string url, std::string relativeSavePath, std::uint32_t version,
                           int timeoutMs);
  ~AssetFileDownloadRequest();
  AssetFileDownloadRequest(const AssetFileDownloadRequest&) = delete;
  AssetFileDownloadRequest& operator=(const AssetFileDownloadRequest&) = delete;

  // Starts the download once (an error line for a finished or started request).
  void StartDownload(std::function<void(float)> progressChangedTo = {}, Callback succeeded = {},
                     Callback failed = {});
  // Cancels a running download (it ends in the failure callback with WebRequestCanceled).
  void CancelDownload();
  // Marks the request finished; the status comes from the downloader's, unless given.
  void Finalize(bool success, std::optional<AssetsRequestStatusCode> status = std::nullopt);

  bool IsDone() const { return isDone_; }
  bool IsSuccessful() const { return isSuccessful_; }
  bool IsDownloading() const { return downloadStarted_ && !isDone_; }
  AssetsRequestStatusCode StatusCode() const { return statusCode_; }
  // The final file, relative to the data folder (with its extension once downloaded).
  const std::string& DownloadedFileLocation() const { return downloadedFileLocation_; }
  const std::string& relativeSavePath() const { return relativeSavePath_; }
  std::uint32_t version() const { return version_; }
  const std::string& FileUrl() const { return fileDownloadRequest_->url(); }
  // The downloader's destination (absolute).
  const std::string& DestinationPath() const { return fileDownloadRequest_->destinationPath(); }
  const std::string& Error() const { return error_.empty() ? fileDownloadRequest_->error() : error_; }
  // The downloader's temporary file while it runs ("" otherwise).
  std::string PartialFilePath() const { return fileDownloadRequest_->partialPath(); }

 private:
  void OnDownloadSucceeded();
  void OnDownloadFailed();

  std::unique_ptr<engine::net::FileDownloader> fileDownloadRequest_;
  std::string relativeSavePath_;
  std::uint32_t version_;
  bool isDone_ = false, isSuccessful_ = false, downloadStarted_ = false;
  AssetsRequestStatusCode statusCode_ = AssetsRequestStatusCode::Success;
  std::string downloadedFileLocation_;
  std::string error_;
  Callback successCallback_, failureCallback_;
};

// The extension for a response's content type (compared as its media type, case ignored):
// ".mp4", ".html", ".png", ".gif", ".jpg", or "" for anything else.
std::string ExtensionForContentType(const std::string& contentType);

}  // namespace Quorvex::Assets
