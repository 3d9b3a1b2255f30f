#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/headers.h"

namespace engine::net {

enum class FileDownloaderStatusCode {
  Success = 0,
  UnknownError = 1,
  Timeout = 2,
  FileSaveFailed = 100,
  NoSpaceOnDisk = 101,
  FileAlreadyExist = 102,
  BadWebRequest = 400,
  WebRequestCanceled = 401,
  ServerError = 500,
};

// Downloads one URL into a file below a chosen folder, over the runtime's network thread. The
// bytes go to a temporary file beside the destination ("<destination>.partial-XXXXXX"), which is
// synced and renamed over the destination on the network thread only once the whole body of a
// 2xx answer arrived, so a file under the destination's name is always complete and the main
// thread never waits for the disk. Progress, success and failure are raised on the main thread at
// a frame's network step. A failed, cancelled or abandoned download (the downloader or the
// runtime going away) leaves no temporary file behind.
//
// Main thread. Start once; the object may be dropped at any time (that cancels the transfer and
// raises nothing).
class FileDownloader {
 public:
  // Writes bytes to a file descriptor like write(2); replaced in tests to simulate a full disk.
  using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);

  // `relativeDestination` is below `folder` (absolute); it may not leave it.
  FileDownloader(std::string url, std::string relativeDestination, std::string folder, int timeoutMs);
  ~FileDownloader();
  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;

  // Whether an existing destination may be replaced (off: the download fails with FileAlreadyExist).
  bool overwriteIfExists = false;
  // Follows HTTP redirects (on by default).
  bool followRedirects = true;

  std::function<void(float)> onProgress;  // 0..1
  std::function<void(FileDownloader&)> onSuccess;
  std::function<void(FileDownloader&)> onFailure;

  // Starts the transfer; a second call does nothing. A failure known at once (an existing file,
  // a path that leaves the folder) is still raised at the next network step, never inside Start.
  void Start();
  // Ends a running transfer with WebRequestCanceled (raised at the next network step).
  void Cancel();

  const std::string& url() const { return url_; }
  const std::string& relativeDestination() const { return relativeDestination_; }
  // The absolute path of the destination.
  const std::string& destinationPath() const { return destinationPath_; }
  bool isStarted() const { return started_; }
  bool isDone() const { return done_; }
  FileDownloaderStatusCode status() const { return status_; }
  const std::string& error() const { return error_; }
  long responseCode() const { return responseCode_; }
  const Headers& responseHeaders() const { return responseHeaders_; }
  // The temporary file of a running download ("" when none).
  std::string partialPath() const;

  // Whether a file name is a download's temporary file (a leftover once no download runs).
  static bool IsPartialFileName(const std::string& fileName);
  static void SetWriteFunctionForTesting(WriteFunction fn);

 private:
  struct Sink;
  void Finish(FileDownloaderStatusCode status, std::string error);

  std::string url_, relativeDestination_, folder_, destinationPath_;
  int timeoutMs_;
  bool started_ = false, done_ = false;
  FileDownloaderStatusCode status_ = FileDownloaderStatusCode::Success;
  std::string error_;
  long responseCode_ = 0;
  Headers responseHeaders_;
  // The temporary file belongs to the transfer, so it goes when the transfer is dropped.
  std::weak_ptr<Sink> sink_;
  std::uint64_t transferId_ = 0;
  // Cleared when the downloader goes away, so late results find nobody.
  std::shared_ptr<FileDownloader*> self_;
};

}  // namespace engine::net
