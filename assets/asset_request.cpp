/*
 * Reports progress and settles the end of a request; Finish sets all result fields before it
 * raises the events, so handlers see the final state.
 */
#include "assets/asset_request.h"

#include "framework/logger/log.h"

namespace Quorvex::Assets {

void AssetRequest::SetProgress(float progress) {
  Progress = progress;
  ProgressUpdated(progress);
}

void AssetRequest::Finish(bool success, std::string error, AssetsRequestStatusCode code) {
  if (success) {
    Log::Info("Asset request has been completed.");
  } else if (!error.empty()) {
    Log::ErrorFormat("Asset request finished with an error: \"{0}\".", error);
  } else {
    Log::Error("Asset request finished with an unknown error.");
    error = "Unknown texture request error.";
    // A failure without text loses the code it was given: the status becomes UnknownError.
    code = AssetsRequestStatusCode::UnknownError;
  }
  IsDone = true;
  IsSuccessful = success;
  Error = std::move(error);
  StatusCode = success ? AssetsRequestStatusCode::Success : code;
  State = AssetRequestState::Idle;
  SetProgress(1);
  Finished(*this);
}

}  // namespace Quorvex::Assets
