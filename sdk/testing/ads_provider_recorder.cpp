/*
 * Turns a provider's events into one ordered list of texts, so that a test can check which events
 * came and in what order. The constructor subscribes one handler per event, and each handler
 * appends to the shared list that Count and the header's accessors read.
 */
#include "sdk/testing/ads_provider_recorder.h"

#include <algorithm>

namespace Talvex::Zeph::Testing {

AdsProviderRecorder::AdsProviderRecorder(IAdsProvider& p) {
  // The handlers capture a copy of this shared pointer, not the recorder, so the list stays alive
  // for an event raised after the recorder is gone.
  auto events = events_;
  auto plain = [events](engine::Event<>& event, const char* name) {
    event.Subscribe([events, name] { events->push_back(name); });
  };
  // For events with an argument: VideoFailEvent raised with "RV_Bonus" is kept as
  // "VideoFailEvent(RV_Bonus)".
  auto text = [events](engine::Event<const std::string&>& event, const char* name) {
    event.Subscribe([events, name](const std::string& value) {
      events->push_back(std::string(name) + "(" + value + ")");
    });
  };
  plain(p.AdFailEvent, "AdFailEvent");
  plain(p.EndOfAdEvent, "EndOfAdEvent");
  plain(p.InterstitialCachedSuccessfulEvent, "InterstitialCachedSuccessfulEvent");
  plain(p.InterstitialCachedFailEvent, "InterstitialCachedFailEvent");
  text(p.InterstitialDisplayEvent, "InterstitialDisplayEvent");
  plain(p.InterstitialClickedEvent, "InterstitialClickedEvent");
  plain(p.GetInterstitialRequestEvent, "GetInterstitialRequestEvent");
  plain(p.VideoCachedSuccessfulEvent, "VideoCachedSuccessfulEvent");
  plain(p.VideoCachedFailEvent, "VideoCachedFailEvent");
  text(p.VideoDisplayEvent, "VideoDisplayEvent");
  plain(p.VideoSuccessEvent, "VideoSuccessEvent");
  text(p.VideoFailEvent, "VideoFailEvent");
  plain(p.VideoCaneceledEvent, "VideoCaneceledEvent");
  plain(p.VideoClickEvent, "VideoClickEvent");
  plain(p.GetVideoRequestEvent, "GetVideoRequestEvent");
  plain(p.BannerShowEvent, "BannerShowEvent");
  plain(p.BannerHideEvent, "BannerHideEvent");
  plain(p.BannerIsNotShownEvent, "BannerIsNotShownEvent");
  text(p.ClickOnBannerEvent, "ClickOnBannerEvent");
}

// Compares whole texts, so Count("VideoFailEvent") gives 0 when the list holds
// "VideoFailEvent(RV_Bonus)".
int AdsProviderRecorder::Count(const std::string& event) const {
  return static_cast<int>(std::count(events_->begin(), events_->end(), event));
}

}  // namespace Talvex::Zeph::Testing
