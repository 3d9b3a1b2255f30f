#include "app/autoplay/autoplay_ads.h"

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/settings/stored_settings.h"
#include "engine/ui/button.h"
#include "game/overlay/canvas_manager.h"
#include "game/progress/character.h"
#include "game_ads/ads_broker.h"
#include "sdk/analytics/ad_impression_tracker.h"
#include "sdk/zeph_sdk.h"

namespace app {

using Talvex::Zeph::ZephSDK;

namespace {

template <class E, class F>
std::function<void()> Subscribe(E& event, F fn) {
  auto subscription = event.Subscribe(std::move(fn));
  return [&event, subscription] { event.Unsubscribe(subscription); };
}

bool Pressable(const engine::Ref<engine::Button>& button) {
  return button && button->gameObject().activeInHierarchy() && button->IsInteractable();
}

}  // namespace

double AutoplayAds::Now() const { return engine::Time::unscaledTime; }

double AutoplayAds::LifetimeRevenue() const {
  const std::string text =
      engine::StoredSettings::GetString(Talvex::Zeph::AdImpressionTracker::kLifetimeRevenueKey);
  return text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
}

void AutoplayAds::Start() {
  revenueAtStart_ = LifetimeRevenue();
  unhook_.push_back(Subscribe(AdsBroker::InterstitialAdFinished, [this](const CommonAdResponse&) {
    ++counts_.interstitial.requested;  // each request finishes exactly once
  }));
  unhook_.push_back(Subscribe(AdsBroker::AdsMultiplyRewardSuccess, [this](const MultiplyRewardAdResponse& m) {
    // Raised just before the grant, so the progress still shows what it was before.
    Character* c = Character::Instance.get();
    if (!c) return;
    if (m.type == "Bonus") counts_.granted_money += static_cast<std::int64_t>(m.multiplier) * c->stationCount;
    if (m.type == "Bus" && c->busLevel < Character::kMaxLevel) ++counts_.granted_bus_levels;
    if (m.type == "Ticket" && c->ticketPriceUpgrade < Character::kMaxLevel) ++counts_.granted_ticket_levels;
  }));
  // A video request has its answer once it granted (the video then plays over the paused game)
  // or failed.
  unhook_.push_back(Subscribe(AdsBroker::AdsMultiplyRewardSuccess,
                              [this](const MultiplyRewardAdResponse&) { videoPending_ = false; }));
  unhook_.push_back(Subscribe(AdsBroker::AdsMultiplyRewardFailed,
                              [this](const MultiplyRewardAdResponse&) { videoPending_ = false; }));
  unhook_.push_back(Subscribe(ZephSDK::VideoSuccessEvent, [this] { ++counts_.rewarded.earned; }));
}

void AutoplayAds::OnDestroy() {
  for (auto& unhook : unhook_) unhook();
  unhook_.clear();
}

// The sources are told apart where they start: the mediation provider's display events and the
// mechanisms' display events (which cover both sources). A mechanism repeats a mediation display
// at once inside the provider's event, before the provider's next handler (ours), so a display
// first counts as cross-promotion and is moved to mediation when the provider's own follows.
void AutoplayAds::Hook() {
  ZephSDK* sdk = ZephSDK::Instance();
  if (!sdk || !sdk->adsProvider() || !sdk->interstitialMechanism() || !sdk->rewardedMechanism()) return;
  hooked_ = true;
  Talvex::Zeph::IAdsProvider& provider = *sdk->adsProvider();
  unhook_.push_back(Subscribe(sdk->interstitialMechanism()->InterstitialDisplayEvent,
                              [this](const std::string&) { Shown("interstitial", true); }));
  unhook_.push_back(Subscribe(provider.InterstitialDisplayEvent,
                              [this](const std::string&) { CorrectLastToMediation("interstitial"); }));
  unhook_.push_back(Subscribe(sdk->rewardedMechanism()->VideoDisplayEvent,
                              [this](const std::string&) { Shown("rewarded", true); }));
  unhook_.push_back(Subscribe(provider.VideoDisplayEvent,
                              [this](const std::string&) { CorrectLastToMediation("rewarded"); }));
  unhook_.push_back(Subscribe(provider.BannerShowEvent, [this] { Shown("banner", false); }));
  if (auto* banner = sdk->bannerMechanism())
    unhook_.push_back(Subscribe(banner->BannerShown, [this] { Shown("banner", true); }));
}

void AutoplayAds::Shown(const std::string& kind, bool crossPromo) {
  moments_.push_back({Now(), kind, crossPromo});
  AdKindCounts* k = kind == "interstitial" ? &counts_.interstitial
                    : kind == "rewarded"   ? &counts_.rewarded
                                           : nullptr;
  if (k) {
    ++(crossPromo ? k->shown_crosspromo : k->shown_mediation);
  } else {
    ++(crossPromo ? counts_.banner_crosspromo : counts_.banner_mediation);
  }
}

void AutoplayAds::CorrectLastToMediation(const std::string& kind) {
  for (auto it = moments_.rbegin(); it != moments_.rend(); ++it) {
    if (it->kind != kind) continue;
    if (!it->crossPromo) break;
    it->crossPromo = false;
    AdKindCounts& k = kind == "interstitial" ? counts_.interstitial : counts_.rewarded;
    --k.shown_crosspromo;
    ++k.shown_mediation;
    return;
  }
  Shown(kind, false);  // a provider display the mechanism did not repeat
}

void AutoplayAds::Update() {
  if (!hooked_) Hook();
  // A full-screen ad pauses the game and covers the buttons.
  if (engine::Time::timeScale == 0) return;
  Press();
}

void AutoplayAds::Press() {
  engine::GameObject* controller = engine::Scene::FindWithTag("GameController");
  CanvasManager* cm = controller ? controller->GetComponent<CanvasManager>() : nullptr;
  if (!cm || videoPending_) return;  // one video request at a time
  if (Pressable(cm->watchAds)) {
    ++counts_.rewarded.requested;
    videoPending_ = true;
    cm->watchAds->Click();
    return;
  }
  if (engine::Time::time - lastUpgradeVideo_ < kUpgradeVideoSeconds) return;
  // A video button is shown only while its level is not affordable for money.
  for (const engine::Ref<engine::Button>* video : {&cm->busRV, &cm->ticketRV}) {
    if (!*video || !(*video)->gameObject().activeSelf()) continue;
    cm->OpenUpgradePanel();
    if (!Pressable(*video)) {
      cm->CloseUpgradePanel();
      continue;
    }
    lastUpgradeVideo_ = engine::Time::time;
    ++counts_.rewarded.requested;
    videoPending_ = true;
    (*video)->Click();  // the panel closes when the video ends
    return;
  }
}

AdsCounts AutoplayAds::Counts() const {
  AdsCounts c = counts_;
  for (AdKindCounts* k : {&c.interstitial, &c.rewarded}) {
    const long shown = k->shown_mediation + k->shown_crosspromo;
    k->failed = k->requested > shown ? k->requested - shown : 0;
  }
  c.revenue = LifetimeRevenue() - revenueAtStart_;
  return c;
}

}  // namespace app
