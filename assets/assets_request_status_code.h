#pragma once

#include <string>

#include "engine/net/file_downloader.h"

namespace Quorvex::Assets {

enum class AssetsRequestStatusCode {
  Success = 0,
  UnknownError = 1,
  ResourceSaveFailed = 100,
  NoSpaceOnDisk = 101,
  ResourceLoadFailed = 200,
  BadWebRequest = 400,
  WebRequestCanceled = 401,
  AlreadyDownloading = 402,
  ClientClosedRequest = 499,
  ServerError = 500,
};

// The message of a status code ("" for a code without one).
std::string GetMessage(AssetsRequestStatusCode code);
std::string GetMessage(int code);

// The asset status for a downloader status (a time-out counts as an unknown error, an existing
// file as a failed save).
AssetsRequestStatusCode AnalyzeFileDownloaderStatusCode(engine::net::FileDownloaderStatusCode code);

}  // namespace Quorvex::Assets
