// CrossPromoService: start-up and shut-down of the units, requests for ads, and the click and
// impression runs over the targets.

#include "crosspromo/cross_promo_service.h"

#include <algorithm>
#include <mutex>

#include "crosspromo/click_targets.h"
#include "crosspromo/controllers.h"
#include "crosspromo/nimbo/nimbo_impression_target.h"
#include "crosspromo/nimbo/nimbo_waterfall_source.h"
#include "framework/core/config.h"
#include "framework/core/core.h"
#include "framework/core/service_registry.h"
#include "framework/core/type_registry.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

// Builds and runs the cross-promotion service, from reading its configuration to passing clicks
// and impressions to their targets. Initialize creates the waterfall source by name, then the
// targets and the filter, wires the four controllers to the filter and download manager, and
// starts the source last. Requests for ads go to the controller of their unit, with the configured
// default placement filled in when none is given. Clicks and impressions run as coroutines that
// try the targets in priority order and stop once one handles the event or the service has been
// restarted or destroyed. The list below names the services that must initialise before this one.
QUORVEX_SERVICE(CrossPromoService, CrossPromoService::kTypeName, (),
                .InitializeAfter({"Quorvex.Core.IComponentHost", "Quorvex.Logging.ILoggerConfiguratorService",
                                  "Quorvex.Assets.IAssetsService", "Quorvex.Privacy.IConsentService",
                                  "Quorvex.ApplicationMetadata.IApplicationMetadataService",
                                  "Quorvex.Advertisements.IAdvertisementsService"}));

// Each service constructor calls this, but call_once lets the registrations run a single time per
// process. They have to be in place before Initialize, which finds the waterfall source by name
// and the targets by interface.
void RegisterCrossPromoTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    TypeRegistry::Register<Nimbo::NimboWaterfallSource, IWaterfallsSource>(
        Nimbo::NimboWaterfallSource::kTypeName);
    TypeRegistry::Register<DefaultImpressionTarget, IImpressionTarget>(
        "Quorvex.CrossPromo.DefaultImpressionTarget");
    TypeRegistry::Register<Nimbo::NimboImpressionTarget, IImpressionTarget>(
        "Quorvex.CrossPromo.Nimbo.NimboImpressionTarget");
    TypeRegistry::Register<RedirectAndOpenStoreClickTarget, IClickTarget>(
        "Quorvex.CrossPromo.RedirectAndOpenStoreClickTarget");
    TypeRegistry::Register<DefaultClickTarget, IClickTarget>("Quorvex.CrossPromo.DefaultClickTarget");
  });
}

namespace {

// One instance of every registered implementation of Base, highest priority first (equal
// priorities keep registration order).
template <class Base>
std::vector<std::shared_ptr<Base>> MakeAll() {
  std::vector<std::shared_ptr<Base>> out;
  for (const TypeEntry* entry : TypeRegistry::Implementations(typeid(Base))) {
    // Entries that cannot be instantiated are passed over, so registering an abstract type adds no
    // target.
    if (entry->isAbstract || !entry->create) continue;
    void* object = entry->create();
    // A void pointer can only be cast to Base if it already points at the Base part of the object,
    // which may lie at a different address than the object itself. UpcastTo makes that adjustment
    // before the cast.
    out.emplace_back(std::shared_ptr<Base>(static_cast<Base*>(entry->UpcastTo(typeid(Base), object))));
  }
  // The comparison is "greater than", which puts high priorities first. Targets A, B and C with
  // priorities 5, 10 and 5 end up as B, A, C; a plain sort could swap A and C.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
  return out;
}

}  // namespace

CrossPromoService::CrossPromoService()
    : embeddedSquareController_(std::make_unique<EmbeddedSquareController>()),
      bannerController_(std::make_unique<BannerController>()),
      interstitialController_(std::make_unique<InterstitialController>()),
      rewardedController_(std::make_unique<RewardedController>()),
      AssetsDownloadManager_(std::make_unique<AssetsDownloadManager>()) {
  RegisterCrossPromoTypes();
}

// The core deinitialises its services before it lets them go; by the time one is destroyed the
// core and the scene may be gone, so nothing here reaches for them.
CrossPromoService::~CrossPromoService() = default;

void CrossPromoService::Initialize() {
  configNode_ = Core::Config().GetConfigNode<CrossPromoConfigNode>();
  // At least one download is allowed whatever the configuration says: 0 or -2 becomes 1, and 3
  // stays 3.
  AssetsDownloadManager_->MaximumActiveDownloads = std::max(1, configNode_->maximumConcurrentDownloads);

  // Both failure exits leave isInitialized_ false and create no targets or filter, so Deinitialize
  // skips their shut-down.
  if (configNode_->waterfallsSource.empty()) {
    Log::Error("Could not initialize Cross Promo service. The waterfall source is not set!");
    return;
  }
  const TypeEntry* entry = TypeRegistry::FindByName(configNode_->waterfallsSource);
  // A name that is not registered, a type that cannot be created and one that does not implement
  // the interface all end in a null source, and so in the same error below.
  void* made = entry && entry->create ? entry->create() : nullptr;
  void* source = made ? entry->UpcastTo(typeid(IWaterfallsSource), made) : nullptr;
  if (!source) {
    // The object was created but has no owner yet, so it must be destroyed here through its own
    // entry, which knows the concrete type.
    if (made) entry->destroy(made);
    Log::Error(
        "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to "
        "IWaterfallsSource!");
    return;
  }
  waterfallsSource_.reset(static_cast<IWaterfallsSource*>(source));

  isInitialized_ = true;
  impressionTargets_ = MakeAll<IImpressionTarget>();
  for (auto& target : impressionTargets_) target->Initialize();
  clickTargets_ = MakeAll<IClickTarget>();
  for (auto& target : clickTargets_) target->Initialize();

  // The filter has to exist before the Attach calls, which hand out raw pointers to it and to the
  // download manager. This service keeps ownership of both. Attach in turn comes before the
  // controllers' Initialize.
  adFilter_ = std::make_unique<LocalAdFilter>();
  adFilter_->Initialize();
  embeddedSquareController_->Attach(adFilter_.get(), AssetsDownloadManager_.get(),
                                    configNode_->embeddedSquareConfiguration);
  bannerController_->Attach(adFilter_.get(), AssetsDownloadManager_.get(), configNode_->bannerConfiguration);
  interstitialController_->Attach(adFilter_.get(), AssetsDownloadManager_.get(),
                                  configNode_->interstitialConfiguration);
  rewardedController_->Attach(adFilter_.get(), AssetsDownloadManager_.get(),
                              configNode_->rewardedConfiguration);
  embeddedSquareController_->Initialize();
  bannerController_->Initialize();
  interstitialController_->Initialize();
  rewardedController_->Initialize();
  // The source starts last because its callback gives it access to the controllers, which are
  // ready by now. The callback answers an unknown unit with null instead of reaching the throw in
  // GetAdUnitController. It captures this service by raw pointer.
  waterfallsSource_->Initialize([this](AdUnit unit) -> IAdUnitController* {
    return IsKnownAdUnit(unit) ? GetAdUnitController(unit) : nullptr;
  });
}

void CrossPromoService::Deinitialize() {
  // The source is stopped first, the reverse of start-up, while the controllers it can reach are
  // still initialised.
  if (waterfallsSource_) waterfallsSource_->Deinitialize();
  if (isInitialized_) {
    for (auto& target : impressionTargets_) target->Deinitialize();
    impressionTargets_.clear();
    for (auto& target : clickTargets_) target->Deinitialize();
    clickTargets_.clear();
    embeddedSquareController_->Deinitialize();
    bannerController_->Deinitialize();
    interstitialController_->Deinitialize();
    rewardedController_->Deinitialize();
    if (adFilter_) adFilter_->Deinitialize();
  }
  AssetsDownloadManager_->StopAllDownloads();
  // Without the node GetAdUnitConfiguration returns null, so requests that rely on a default
  // placement get no ad. The controllers themselves live on until the service is destroyed.
  configNode_.reset();
  isInitialized_ = false;
  // Routines of the old start that still wait see that they are stale.
  alive_ = std::make_shared<int>(0);
}

IAdUnitController* CrossPromoService::GetAdUnitController(AdUnit adUnit) {
  switch (adUnit) {
    case AdUnit::EmbeddedSquare:
      return embeddedSquareController_.get();
    case AdUnit::Banner:
      return bannerController_.get();
    case AdUnit::Interstitial:
      return interstitialController_.get();
    case AdUnit::Rewarded:
      return rewardedController_.get();
  }
  Exceptions::Throw(ArgumentOutOfRangeException("adUnit", "Unknown ad unit " + ToString(adUnit)));
  // Reached only if Throw returns; callers in this class test for null, so they then report no ad.
  return nullptr;
}

std::shared_ptr<AdUnitConfiguration> CrossPromoService::GetAdUnitConfiguration(AdUnit adUnit) {
  // The unit is checked before the node, so an unknown unit is reported even while the service is
  // not initialised.
  if (!IsKnownAdUnit(adUnit)) {
    Exceptions::Throw(ArgumentOutOfRangeException("adUnit", "Unknown ad unit " + ToString(adUnit)));
    return nullptr;
  }
  if (!configNode_) return nullptr;
  switch (adUnit) {
    case AdUnit::EmbeddedSquare:
      return configNode_->embeddedSquareConfiguration;
    case AdUnit::Banner:
      return configNode_->bannerConfiguration;
    case AdUnit::Interstitial:
      return configNode_->interstitialConfiguration;
    case AdUnit::Rewarded:
      return configNode_->rewardedConfiguration;
  }
  return nullptr;
}

// The typed templates in the header come here for a class that is none of the four ads. The empty
// result makes them return null or false if Throw comes back.
std::optional<AdUnit> CrossPromoService::UnsupportedAdType(const std::type_info& type) {
  Exceptions::Throw(ArgumentException("Unsupported ad type: " + TypeRegistry::NameOf(type)));
  return std::nullopt;
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit) {
  auto config = GetAdUnitConfiguration(adUnit);
  // Null means either that the service has no configuration node or that the unit's own
  // configuration is absent.
  if (!config) return nullptr;
  return GetAd(adUnit, config->defaultPlacementIdentifier);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit, const std::string& placement) {
  IAdUnitController* controller = GetAdUnitController(adUnit);
  return controller ? controller->GetAdForPlacement(placement) : nullptr;
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit) {
  auto config = GetAdUnitConfiguration(adUnit);
  return config && IsAdAvailable(adUnit, config->defaultPlacementIdentifier);
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit, const std::string& placement) {
  // This test precedes the controller lookup, so with an empty placement even an unknown unit just
  // gives false.
  if (placement.empty()) return false;
  IAdUnitController* controller = GetAdUnitController(adUnit);
  return controller && controller->IsAdAvailableForPlacement(placement);
}

bool CrossPromoService::CanShowAd(const AdFilterArgs& args) {
  // The filter is created late in Initialize, so until a first successful start the answer is
  // false.
  return adFilter_ && adFilter_->CanShowAd(args);
}

void CrossPromoService::ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info) {
  // The returned task is dropped, so no caller can receive its exceptions; RunImpression therefore
  // catches and logs them itself.
  RunImpression(adUnit, std::move(info));
}

engine::Task<> CrossPromoService::RunImpression(AdUnit adUnit, DisplayedAdInfo info) {
  // The weak pointer lets the routine notice a restart or destruction without touching the
  // service: Deinitialize replaces the token and destruction releases it, and either one expires
  // this reference.
  std::weak_ptr<int> alive = alive_;
  try {
    // The queue advances before any target is tried, so the placement moves on even if no target
    // handles the impression or all of them fail.
    if (IAdUnitController* controller = GetAdUnitController(adUnit))
      controller->AdvanceQueue(info.placementIdentifier);
    // A copy of the targets' order: a restart of the service meanwhile ends the run.
    std::vector<std::shared_ptr<IImpressionTarget>> targets = impressionTargets_;
    for (auto& target : targets) {
      bool handled = false;
      try {
        handled = co_await target->ExecuteImpression(adUnit, info);
      } catch (const std::exception& e) {
        // A failing target counts as not having handled the impression, so the next one in order
        // gets its turn.
        Log::Warning(std::string("[cp] Error when processing impression.\n") + e.what());
      }
      // This check must directly follow the wait, because the service may be gone by then. The
      // copied list keeps the targets alive until the routine ends, even after Deinitialize has
      // cleared the members.
      if (alive.expired()) co_return;
      if (handled) co_return;
    }
    Log::Warning("[cp] Could not find suitable target for impression!");
  } catch (const std::exception& e) {
    Log::Error(std::string("[cp] Unexpected error while processing impression.\n ") + e.what() + ".");
  }
}

// Follows the same pattern as RunImpression but leaves the placement's queue alone. The info is
// taken by value so that it lives in the coroutine across its waits.
engine::Task<> CrossPromoService::ExecuteClickAsync(AdUnit adUnit, DisplayedAdInfo info) {
  std::weak_ptr<int> alive = alive_;
  try {
    std::vector<std::shared_ptr<IClickTarget>> targets = clickTargets_;
    for (auto& target : targets) {
      bool handled = false;
      try {
        handled = co_await target->ExecuteClick(adUnit, info);
      } catch (const std::exception& e) {
        Log::Warning(std::string("[cp] Error when processing click.\n") + e.what());
      }
      if (alive.expired()) co_return;
      if (handled) co_return;
    }
    Log::Warning("[cp] Could not find suitable target for invoking click!");
  } catch (const std::exception& e) {
    Log::Error(std::string("[cp] Unexpected error while processing click.\n ") + e.what() + ".");
  }
}

}  // namespace Quorvex::CrossPromo
