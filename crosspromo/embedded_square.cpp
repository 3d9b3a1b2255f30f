/*
 * Plays square creatives, one after another, on a video player attached to the caller's scene
 * object. Show checks its arguments and hands over to ShowOnMainThread, which sets up the player,
 * draws a picture creative, raises Shown and counts the impression. When a creative ends,
 * OnVideoEnded moves on through Next, lets it loop or hides. Next copies the new creative into
 * this same object, so the game's pointer and subscriptions stay valid. Hide is final: it releases
 * the player and the caller's objects, and the square cannot be shown again.
 */
#include "crosspromo/embedded_square.h"

#include <algorithm>

#include "crosspromo/ad_unit_configuration.h"
#include "crosspromo/cross_promo_service.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/texture2d.h"
#include "engine/io/read_file.h"
#include "engine/task/dispatcher.h"
#include "engine/video/video_player.h"
#include "framework/core/core.h"
#include "framework/core/exceptions.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

namespace {

// A creative that is a picture plays for this long (a video's length comes from its file).
constexpr float kPictureSeconds = 5;

// Goes by the extension alone, in any case: "Promo.MP4" is a video, a path without one of these
// endings is treated as a picture.
bool IsVideoFile(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.ends_with(".mp4") || lower.ends_with(".mov") || lower.ends_with(".m4v");
}

// Draws a picture creative into the target, scaled to fill it; a video (or an unreadable file)
// leaves a dark square for the front-end's player.
void DrawCreative(const std::string& path, engine::RenderTexture& target) {
  // Filled first, so that each early return below leaves the dark square and not the previous
  // creative.
  target.Fill({0.08f, 0.08f, 0.1f, 1});
  if (IsVideoFile(path)) return;
  auto bytes = engine::io::ReadFile(path, 32u << 20);
  if (!bytes) return;
  engine::Texture2D picture;
  if (!picture.LoadImage(*bytes)) return;
  engine::Texture source = engine::Texture::FromPicture(picture);
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x)
      target.SetPixel(x, y, source.Sample((x + 0.5f) / target.width(), (y + 0.5f) / target.height()));
}

}  // namespace

EmbeddedSquare::EmbeddedSquare(std::string assetUrl, bool isVideo, DisplayedAdInfo info)
    : assetUrl(std::move(assetUrl)), isVideo(isVideo), currentlyDisplayedAdInfo(std::move(info)) {}

EmbeddedSquare::~EmbeddedSquare() {
  // The player's end event must not call into a freed ad.
  if (auto* player = videoPlayer(); player && subscribed_) player->loopPointReached.Clear();
}

// Looks the player up through the host on each call and keeps no pointer to it; null before the
// first Show, after Hide and when the host is gone.
engine::VideoPlayer* EmbeddedSquare::videoPlayer() const {
  engine::GameObject* host = host_.get();
  return host ? host->GetComponent<engine::VideoPlayer>() : nullptr;
}

void EmbeddedSquare::Show() {
  Exceptions::Throw(
      NotSupportedException("An embedded square is shown with Show(targetTexture, host, "
                            "hideElementDisplayingAdHandler): give it a render "
                            "texture and a host scene object."));
}

void EmbeddedSquare::Show(engine::RenderTexture* targetTexture, engine::GameObject* host,
                          HideHandler hideElementDisplayingAdHandler) {
  if (!hideElementDisplayingAdHandler) {
    Exceptions::Throw(ArgumentNullException("hideElementDisplayingAdHandler"));
    // The return matters if Exceptions::Throw only reports the error and comes back.
    return;
  }
  if (!host) {
    Exceptions::Throw(ArgumentNullException("host"));
    return;
  }
  if (!targetTexture) {
    Exceptions::Throw(ArgumentNullException("targetTexture"));
    return;
  }
  // A destroyed square answers Show with ShowFailed, whereas Click, Next and Hide report an error.
  if (isDestroyed) {
    ShowFailed.Raise();
    return;
  }
  hideElementDisplayingAd = std::move(hideElementDisplayingAdHandler);
  host_ = host;
  targetTexture_ = targetTexture;
  // Held by a shared pointer (the service's): the hand-over keeps it alive; a plain object
  // shows at once on the main thread only.
  if (auto self = weak_from_this().lock()) {
    engine::RunOnMainThread([self] { self->ShowOnMainThread(); });
  } else {
    engine::RunOnMainThread([this] { ShowOnMainThread(); });
  }
}

void EmbeddedSquare::ShowOnMainThread() {
  engine::GameObject* host = host_.get();
  // Checked again because the square may have been hidden, or the host lost, between the hand-over
  // and this call.
  if (isDestroyed || !host) return;
  auto* player = host->GetComponent<engine::VideoPlayer>();
  if (!player) player = &host->AddComponent<engine::VideoPlayer>();
  player->Stop();
  player->url = assetUrl;
  // A duration of 0 leaves the length to the video file; a picture has none of its own and would
  // never end without one.
  player->duration = IsVideoFile(assetUrl) ? 0 : kPictureSeconds;
  // With the defaults this is false, so the end of the creative leads to Next. It loops only when
  // AutoDisplayNextCreation is off and LoopCreationInManualMode is on.
  player->isLooping = !AutoDisplayNextCreation && LoopCreationInManualMode;
  // One subscription at a time: a second would run OnVideoEnded twice for one ending and skip a
  // creative.
  if (!subscribed_) {
    player->loopPointReached.Subscribe([this](engine::VideoPlayer&) { OnVideoEnded(); });
    subscribed_ = true;
  }
  if (targetTexture_) DrawCreative(assetUrl, *targetTexture_);
  player->Play();
  Shown.Raise();
  Log::Info("[CP] Show embedded square with promoted app id " + currentlyDisplayedAdInfo.promotedAppId + ".");
  if (AutoExecuteImpression) ExecuteImpression();
}

void EmbeddedSquare::ExecuteImpression() {
  if (auto service = Core::GetService<CrossPromoService>())
    service->ExecuteImpression(AdUnit::EmbeddedSquare, currentlyDisplayedAdInfo);
}

// Unsubscribes first, so that ShowOnMainThread, reached through Next, can subscribe anew. Clear
// drops other listeners of the player's event as well.
void EmbeddedSquare::OnVideoEnded() {
  if (auto* player = videoPlayer()) {
    player->loopPointReached.Clear();
    subscribed_ = false;
  }
  if (AutoDisplayNextCreation)
    Next();
  else if (!LoopCreationInManualMode)
    Hide();
}

void EmbeddedSquare::Next() {
  if (isDestroyed) {
    Exceptions::Throw(InvalidOperationException(kDisposedAdMessage));
    return;
  }
  auto service = Core::GetService<CrossPromoService>();
  auto next =
      service ? service->GetAd<EmbeddedSquare>(currentlyDisplayedAdInfo.placementIdentifier) : nullptr;
  if (!next) {
    Hide();
    return;
  }
  // The three fields change together, since later clicks and impressions are reported from the
  // info, not from the file being played.
  assetUrl = next->assetUrl;
  isVideo = next->isVideo;
  currentlyDisplayedAdInfo = next->currentlyDisplayedAdInfo;
  ShowOnMainThread();
}

void EmbeddedSquare::Click() {
  if (isDestroyed) {
    Exceptions::Throw(InvalidOperationException(kDisposedAdMessage));
    return;
  }
  // A click during a running click is dropped without an event or an error.
  if (clickRunning()) return;
  try {
    auto service = Core::GetService<CrossPromoService>();
    // Started before Next can replace the info, so the click is credited to the creative that was
    // on screen.
    if (service)
      currentClickTask = service->ExecuteClickAsync(AdUnit::EmbeddedSquare, currentlyDisplayedAdInfo);
    Clicked.Raise();
    // Applies when the service or its configuration is absent.
    auto behaviour = EmbeddedSquareBehaviourOnClick::ShowNextVideo;
    if (service)
      if (auto config = std::dynamic_pointer_cast<EmbeddedSquareAdUnitConfiguration>(
              service->GetAdUnitConfiguration(AdUnit::EmbeddedSquare)))
        behaviour = config->behaviourOnClick;
    if (behaviour == EmbeddedSquareBehaviourOnClick::Hide)
      Hide();
    else if (behaviour == EmbeddedSquareBehaviourOnClick::ShowNextVideo)
      Next();
  } catch (const std::exception& e) {
    Log::Error(std::string("[CP] Exception during click.\n") + e.what());
  }
}

void EmbeddedSquare::Hide() {
  if (isDestroyed) {
    Exceptions::Throw(InvalidOperationException(kDisposedAdMessage));
    return;
  }
  // Set before anything is called, so a handler that calls Hide again gets the disposed error
  // instead of recursing, and a show still queued does nothing.
  isDestroyed = true;
  if (auto* player = videoPlayer()) {
    player->loopPointReached.Clear();
    player->Stop();
    engine::Destroy(player);
  }
  subscribed_ = false;
  // Moved into a local so that the function stays alive while it runs; the member is then set to
  // null, as a moved-from function has no defined content.
  if (auto handler = std::move(hideElementDisplayingAd)) handler(*this);
  hideElementDisplayingAd = nullptr;
  host_ = nullptr;
  targetTexture_ = nullptr;
  // Raised last, when host and texture are already released; clearing the event afterwards lets go
  // of whatever its subscribers captured.
  Hidden.Raise();
  Hidden.Clear();
}

void EmbeddedSquare::Impress() {
  if (isDestroyed) {
    Exceptions::Throw(InvalidOperationException(kDisposedAdMessage));
    return;
  }
  // With AutoExecuteImpression on, showing has already counted it, and a second call here would
  // count it twice.
  if (!AutoExecuteImpression) ExecuteImpression();
}

}  // namespace Quorvex::CrossPromo
