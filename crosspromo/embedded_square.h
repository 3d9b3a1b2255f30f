#pragma once

#include <functional>
#include <string>

#include "crosspromo/displayed_ad_info.h"
#include "crosspromo/i_ad.h"
#include "engine/core/ref.h"
#include "engine/task/task.h"

namespace engine {
class GameObject;
class RenderTexture;
class VideoPlayer;
}  // namespace engine

namespace Quorvex::CrossPromo {

// A looping promotion video drawn into a render texture on a host scene object. Not registered
// with its controller: it asks the service for the next creation by itself.
class EmbeddedSquare : public IAd, public std::enable_shared_from_this<EmbeddedSquare> {
 public:
  using HideHandler = std::function<void(EmbeddedSquare&)>;

  EmbeddedSquare(std::string assetUrl, bool isVideo, DisplayedAdInfo info);
  ~EmbeddedSquare() override;

  std::string assetUrl;
  bool isVideo = true;
  DisplayedAdInfo currentlyDisplayedAdInfo;
  bool AutoExecuteImpression = true;
  bool AutoDisplayNextCreation = true;
  bool LoopCreationInManualMode = true;

  // Not supported: use the form with a render texture and a host object.
  void Show() override;
  // Plays the video into `targetTexture` on `host`; `hideElementDisplayingAdHandler` is called
  // when it hides. Missing arguments are argument-null errors (handler, host, texture in that
  // order). Runs on the main thread (handed over when called elsewhere).
  void Show(engine::RenderTexture* targetTexture, engine::GameObject* host,
            HideHandler hideElementDisplayingAdHandler);
  // Moves to the next creation of the same placement, or hides when there is none.
  void Next();
  // Runs the click targets in the background, raises Clicked, then acts as configured.
  void Click() override;
  // Stops the video, calls the hide handler, raises Hidden and drops its subscriptions.
  void Hide() override;
  void Destroy() override { Hide(); }
  // Counts an impression when AutoExecuteImpression is off.
  void Impress() override;
  bool IsDestroyed() const override { return isDestroyed; }

  engine::VideoPlayer* videoPlayer() const;
  engine::RenderTexture* targetTexture() const { return targetTexture_; }
  bool clickRunning() const { return currentClickTask.valid() && !currentClickTask.IsCompleted(); }

 private:
  void ShowOnMainThread();
  void OnVideoEnded();
  void ExecuteImpression();

  bool isDestroyed = false;
  engine::Ref<engine::GameObject> host_;
  engine::RenderTexture* targetTexture_ = nullptr;
  HideHandler hideElementDisplayingAd;
  engine::Task<> currentClickTask;
  bool subscribed_ = false;
};

}  // namespace Quorvex::CrossPromo
