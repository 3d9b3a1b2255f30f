#pragma once

#include <memory>
#include <string>

#include "assets/asset_file_download_request.h"
#include "assets/assets_request_status_code.h"
#include "engine/event/event.h"

namespace engine {
class AssetBundle;
class Texture2D;
}  // namespace engine

namespace Quorvex::Assets {

enum class AssetRequestState { Idle = 0, Downloading = 1, Loading = 2 };

// A load of an asset (download if needed, then into memory), reported through Finished. Goes
// Idle -> Downloading -> Loading -> Idle; once finished it is done, at progress 1.
class AssetRequest {
 public:
  virtual ~AssetRequest() = default;

  AssetRequestState State = AssetRequestState::Idle;
  bool IsDone = false;
  bool IsSuccessful = false;
  std::string Error;
  AssetsRequestStatusCode StatusCode = AssetsRequestStatusCode::Success;
  float Progress = 0;
  std::shared_ptr<AssetFileDownloadRequest> FileDownloadRequest;

  engine::Event<AssetRequest&> Finished;
  engine::Event<float> ProgressUpdated;

  void SetProgress(float progress);
  // Ends the request (logged); an unsuccessful end without an error text is an unknown error.
  void Finish(bool success, std::string error = {},
              AssetsRequestStatusCode code = AssetsRequestStatusCode::Success);
};

class TextureRequest : public AssetRequest {
 public:
  std::shared_ptr<engine::Texture2D> LoadedTexture;
};

class BundleRequest : public AssetRequest {
 public:
  // The loaded bundle (owned by the engine until unloaded).
  engine::AssetBundle* Bundle = nullptr;
};

}  // namespace Quorvex::Assets
