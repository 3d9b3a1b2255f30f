#include "engine/net/file_downloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/net/network.h"

namespace engine::net {

namespace fs = std::filesystem;

namespace {

std::atomic<FileDownloader::WriteFunction> writeFunction{&::write};

constexpr const char* kPartialMarker = ".partial-";

bool IsNoSpace(int err) { return err == ENOSPC || err == EDQUOT; }

const char* kNoSpaceText = "There is no space on the disk to download the file";

std::string IoText(const std::string& what) {
  return "Unhandled IO exception during file download.\n" + what + " ";
}
std::string OtherText(const std::string& what) {
  return "Unhandled exception during file download.\n" + what + " ";
}

// A relative path that stays below its folder: no root, no "..", not empty.
bool StaysInside(const std::string& relative) {
  fs::path p(relative);
  if (relative.empty() || p.has_root_path()) return false;
  for (const auto& part : p.lexically_normal())
    if (part == "..") return false;
  return !p.lexically_normal().empty() && p.lexically_normal() != ".";
}

}  // namespace

// The temporary file a download writes. Written on the network thread, then closed there; the
// main thread renames it into place (commit). Whatever is not committed is removed when the last
// owner lets go.
// The temporary file a download writes. Written, synced and renamed into place on the network
// thread, so the main thread never pays for the bytes (nor for freeing a replaced file); the main
// thread only hears the result. Whatever is not committed is removed when the last owner lets go.
struct FileDownloader::Sink {
  std::string path;
  std::string destination;
  bool overwrite = false;
  int fd = -1;
  int error = 0;         // errno of the first failed write, sync or close
  int commitError = 0;   // errno of a failed rename into place
  bool existed = false;  // the destination appeared meanwhile and may not be replaced
  bool committed = false;

  ~Sink() {
    if (fd >= 0) ::close(fd);
    if (!committed && !path.empty()) ::unlink(path.c_str());
  }
  bool Write(const char* data, std::size_t size) {
    WriteFunction write = writeFunction.load(std::memory_order_relaxed);
    while (size > 0) {
      ssize_t n = write(fd, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errno;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // Drops the temporary file now (a failed download).
  void Discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!committed && !path.empty()) ::unlink(path.c_str());
    path.clear();
  }
  // Syncs (so that a renamed file is a complete one even after a power cut) and renames the file
  // over the destination. An HTTP error's body is never moved into place.
  bool Commit(long status) {
    if (status < 200 || status >= 300) return true;
    if (::fdatasync(fd) != 0 && error == 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    fd = -1;
    if (error) return false;
    std::error_code ec;
    if (!overwrite && fs::exists(destination, ec)) {
      existed = true;
      return false;
    }
    if (::rename(path.c_str(), destination.c_str()) != 0) {
      commitError = errno;
      return false;
    }
    committed = true;
    return true;
  }
};

FileDownloader::FileDownloader(std::string url, std::string relativeDestination, std::string folder,
                               int timeoutMs)
    : url_(std::move(url)),
      relativeDestination_(std::move(relativeDestination)),
      folder_(std::move(folder)),
      timeoutMs_(timeoutMs),
      self_(std::make_shared<FileDownloader*>(this)) {
  destinationPath_ = (fs::path(folder_) / relativeDestination_).lexically_normal().string();
}

FileDownloader::~FileDownloader() {
  *self_ = nullptr;
  if (started_ && !done_ && transferId_)
    if (Runtime* rt = Runtime::CurrentOrNull()) rt->network().Cancel(transferId_);
}

std::string FileDownloader::partialPath() const {
  auto sink = sink_.lock();
  return sink && !done_ ? sink->path : std::string();
}

bool FileDownloader::IsPartialFileName(const std::string& fileName) {
  auto at = fileName.rfind(kPartialMarker);
  return at != std::string::npos && at + std::strlen(kPartialMarker) + 6 == fileName.size();
}

void FileDownloader::SetWriteFunctionForTesting(WriteFunction fn) {
  writeFunction.store(fn ? fn : &::write, std::memory_order_relaxed);
}

void FileDownloader::Finish(FileDownloaderStatusCode status, std::string error) {
  done_ = true;
  status_ = status;
  error_ = std::move(error);
  // A copy: the callback may drop this downloader.
  auto callback = status == FileDownloaderStatusCode::Success ? onSuccess : onFailure;
  if (callback) callback(*this);
}

void FileDownloader::Start() {
  if (started_) return;
  started_ = true;
  Network& network = Runtime::Current().network();
  std::weak_ptr<FileDownloader*> weak = self_;

  // Failures known before anything is sent arrive at the next network step like every result.
  auto failLater = [&](FileDownloaderStatusCode status, std::string text) {
    transferId_ = network.Post({}, [weak, status, text](TransferResult&) {
      auto self = weak.lock();
      if (self && *self) (*self)->Finish(status, text);
    });
  };
  if (!StaysInside(relativeDestination_)) {
    failLater(FileDownloaderStatusCode::FileSaveFailed,
              IoText("Destination path (" + relativeDestination_ + ") leaves the download folder."));
    return;
  }
  std::error_code ec;
  if (!overwriteIfExists && fs::exists(destinationPath_, ec)) {
    failLater(FileDownloaderStatusCode::FileAlreadyExist,
              "Destination target file (" + destinationPath_ +
                  ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.");
    return;
  }
  fs::create_directories(fs::path(destinationPath_).parent_path(), ec);
  auto sink = std::make_shared<Sink>();
  std::string pattern = destinationPath_ + kPartialMarker + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  sink->fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (sink->fd < 0) {
    const int err = errno;
    if (IsNoSpace(err))
      failLater(FileDownloaderStatusCode::NoSpaceOnDisk, kNoSpaceText);
    else
      failLater(FileDownloaderStatusCode::FileSaveFailed,
                IoText("Cannot create " + pattern + ": " + std::strerror(err)));
    return;
  }
  sink->path = name.data();
  sink->destination = destinationPath_;
  sink->overwrite = overwriteIfExists;
  sink_ = sink;

  TransferRequest request;
  request.url = url_;
  request.timeoutMs = timeoutMs_;
  request.followRedirects = followRedirects;
  request.onData = [sink](const char* data, std::size_t n) { return sink->Write(data, n); };
  request.onBodyComplete = [sink](long status) { return sink->Commit(status); };
  const int timeoutMs = timeoutMs_;
  transferId_ = network.Start(
      std::move(request),
      [weak, sink, timeoutMs](TransferResult& r) {
        auto self = weak.lock();
        if (!self || !*self) return;
        FileDownloader& d = **self;
        if (!r.ok() || r.status < 200 || r.status >= 300) sink->Discard();
        d.responseCode_ = r.status;
        d.responseHeaders_ = r.headers;
        using S = FileDownloaderStatusCode;
        switch (r.error) {
          case TransferError::None:
            break;
          case TransferError::Canceled:
            return d.Finish(S::WebRequestCanceled, "Request has been cancelled.");
          case TransferError::Timeout:
            return d.Finish(S::Timeout, "Request has timed out after " + std::to_string(timeoutMs) + " ms.");
          case TransferError::Write:
            if (sink->existed)
              return d.Finish(S::FileAlreadyExist,
                              "Destination target file (" + d.destinationPath_ +
                                  ") exists. Set OverwriteIfExists to true, if you want to "
                                  "enable file overwrites.");
            if (sink->commitError) {
              if (IsNoSpace(sink->commitError)) return d.Finish(S::NoSpaceOnDisk, kNoSpaceText);
              return d.Finish(S::FileSaveFailed, IoText("Cannot move the download into place: " +
                                                        std::string(std::strerror(sink->commitError))));
            }
            if (IsNoSpace(sink->error)) return d.Finish(S::NoSpaceOnDisk, kNoSpaceText);
            return d.Finish(S::FileSaveFailed,
                            IoText(sink->error ? std::strerror(sink->error) : r.errorText));
          case TransferError::InvalidUrl:
            return d.Finish(S::BadWebRequest, OtherText(r.errorText));
          default:
            return d.Finish(S::UnknownError, OtherText(r.errorText));
        }
        if (r.status < 200 || r.status >= 300) {
          std::string line = r.statusLine.empty() ? "HTTP " + std::to_string(r.status) : r.statusLine;
          return d.Finish(r.status >= 500 ? S::ServerError : S::BadWebRequest, OtherText(line));
        }
        d.Finish(S::Success, "");
      },
      [weak](float p) {
        auto self = weak.lock();
        if (self && *self && (*self)->onProgress) (*self)->onProgress(p);
      });
}

void FileDownloader::Cancel() {
  if (!started_ || done_ || !transferId_) return;
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->network().Cancel(transferId_);
}

}  // namespace engine::net
