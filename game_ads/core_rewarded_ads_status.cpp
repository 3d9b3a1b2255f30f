/*
 * Ties a button to one held ad at a time: Start takes an ad if there is one, a repeated check
 * swaps a destroyed ad for a fresh one, and a click shows the one held.
 */
#include "game_ads/core_rewarded_ads_status.h"

#include "crosspromo/cross_promo_service.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "framework/core/core.h"
#include "game/progress/character.h"

namespace {

// Null when the service is absent or not initialised; callers then try again at the next check.
std::shared_ptr<Quorvex::CrossPromo::Rewarded> NextAd() {
  auto service = Quorvex::Core::GetService<Quorvex::CrossPromo::CrossPromoService>();
  if (!service || !service->IsInitialized()) return nullptr;
  return service->GetAd<Quorvex::CrossPromo::Rewarded>();
}

}  // namespace

void CoreRewardedAdsStatus::Awake() {
  // Registered under the name that Start passes to InvokeRepeating.
  RegisterMessage("ButtonController", [this](const std::string&) { ButtonController(); });
}

void CoreRewardedAdsStatus::Start() {
  if (!rewarded) {
    if (auto ad = NextAd())
      Take(std::move(ad));
    else
      engine::Debug::Log("Reklam Yok");
  }
  if (!adButton) adButton = gameObject().GetComponent<engine::Button>();
  if (adButton) adButton->onClick.Subscribe(this, &CoreRewardedAdsStatus::AdShow);
  InvokeRepeating("ButtonController", 1.0f, 0.2f);
}

// The ad must not be null. The handler captures nothing and looks the character up when the ad
// closes; without one, nothing is paid.
void CoreRewardedAdsStatus::Take(std::shared_ptr<Quorvex::CrossPromo::Rewarded> ad) {
  rewarded = std::move(ad);
  paid_ = rewarded->HiddenWithResult.Subscribe([](bool) {
    if (Character* c = Character::Instance.get()) c->GetMoney(kReward);
  });
}

void CoreRewardedAdsStatus::ButtonController() {
  // A used ad is destroyed once it has been hidden: the button then waits for a fresh one (which
  // pays too), rather than offering the spent one again.
  if (rewarded && rewarded->IsDestroyed()) rewarded.reset();
  if (!rewarded) {
    if (auto ad = NextAd()) Take(std::move(ad));
  }
  const bool interactable = rewarded != nullptr;
  // Written only on a change, with interactable_ starting true: a first check without an ad
  // disables the button, and later ones leave it alone.
  if (adButton && interactable != interactable_) adButton->interactable = interactable;
  interactable_ = interactable;
}

void CoreRewardedAdsStatus::AdShow() {
  // Between two checks the held ad may already be destroyed, so this is tested again.
  if (rewarded && !rewarded->IsDestroyed()) rewarded->Show();
}

void CoreRewardedAdsStatus::WatchVideo() {
  engine::Debug::LogWarning("CoreRewardedAdsStatus: no video service for \"videoForCoins\" on this platform");
}

void CoreRewardedAdsStatus::OnDestroy() {
  if (rewarded) rewarded->HiddenWithResult.Unsubscribe(paid_);
}
