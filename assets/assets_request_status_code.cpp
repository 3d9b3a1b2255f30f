/*
 * Translates downloader results into asset statuses and gives status codes their texts.
 */
#include "assets/assets_request_status_code.h"

namespace Quorvex::Assets {

// Both overloads share one table, so a raw number and its enumerator give the same text; 404 has
// no entry and gives "".
std::string GetMessage(AssetsRequestStatusCode code) { return GetMessage(static_cast<int>(code)); }

std::string GetMessage(int code) {
  switch (code) {
    case 0:
      return "Loading the resource has loaded successfully.";
    case 1:
      return "Unknown assets request error.";
    case 100:
      return "Unknown error while saving the resource on disk.";
    case 101:
      return "Not enough space on disk to save the resource.";
    case 200:
      return "Unknown error while loading the resource to memory.";
    case 400:
      return "Invalid web request. Check settings of the resource variant in the config.";
    case 401:
      return "Web request has been cancelled.";
    case 402:
      return "Already downloading the assets resource by another request.";
    case 499:
      return "Client closed the request.";
    case 500:
      return "Unknown server error.";
    default:
      return "";
  }
}

// Several downloader results share one asset status, so the exact cause cannot be told from it.
// AlreadyDownloading, ResourceLoadFailed and ClientClosedRequest never come from here.
AssetsRequestStatusCode AnalyzeFileDownloaderStatusCode(engine::net::FileDownloaderStatusCode code) {
  using D = engine::net::FileDownloaderStatusCode;
  using A = AssetsRequestStatusCode;
  switch (code) {
    case D::Success:
      return A::Success;
    case D::UnknownError:
    case D::Timeout:
      return A::UnknownError;
    case D::FileSaveFailed:
    case D::FileAlreadyExist:
      return A::ResourceSaveFailed;
    case D::NoSpaceOnDisk:
      return A::NoSpaceOnDisk;
    case D::BadWebRequest:
      return A::BadWebRequest;
    case D::WebRequestCanceled:
      return A::WebRequestCanceled;
    case D::ServerError:
      return A::ServerError;
  }
  // Reached by a value outside the listed enumerators, such as one cast from an integer. The
  // switch has no default, which lets compilers warn when an enumerator is added without a case.
  return A::UnknownError;
}

}  // namespace Quorvex::Assets
