/*
 * Turns a unit's waterfall into one AdQueue per placement and answers availability checks and ad
 * requests from those queues. Attach comes first, then SetWaterfallsData, which builds the queues;
 * until that has run once, requests get null. GetAdForPlacement picks an element and hands a
 * snapshot of it to the unit's CreateAd. The queue moves on through AdvanceQueue, a separate step
 * taken after an impression.
 */
#include "crosspromo/ad_unit_controller.h"

#include "crosspromo/ad_unit_configuration.h"
#include "crosspromo/displayed_ad_info.h"
#include "engine/random/random.h"
#include "framework/core/exceptions.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

std::string NewAdIdentifier() { return engine::PublisherRandom::Uuid(); }

void AdUnitControllerBase::Attach(IAdFilter* filter, AssetsDownloadManager* downloads,
                                  std::shared_ptr<AdUnitConfiguration> config) {
  // The filter and the manager are borrowed, not owned, and must outlive the queues. Queues take
  // both pointers when they are created, so a later Attach does not reach the existing ones.
  filter_ = filter;
  downloads_ = downloads;
  config_ = std::move(config);
}

AdQueue* AdUnitControllerBase::FindQueue(const std::string& placement) {
  auto found = placementQueues_.find(placement);
  // The queue stays owned by the map: the pointer is good until the next SetWaterfallsData.
  return found == placementQueues_.end() ? nullptr : found->second.get();
}

void AdUnitControllerBase::SetWaterfallsData(const std::vector<WaterfallEntry>& entries) {
  const std::string unit = ToString(SupportedAdUnit());
  Log::Info("[CP] Received waterfalls for " + unit + ". Entries: " + std::to_string(entries.size()));
  // Destroys the old queues with their positions and remembered elements, so pointers obtained
  // from FindQueue before this are dangling.
  placementQueues_.clear();
  for (const auto& entry : entries) {
    // The first entry of a placement creates an empty slot, filled on the next line. Entries for
    // A, B, A give two queues, with the first and third entries in A's, in that order.
    auto& queue = placementQueues_[entry.targetPlacement];
    if (!queue) queue = std::make_unique<AdQueue>(entry.targetPlacement, filter_, downloads_);
    auto element = std::make_shared<AdData>();
    element->internalIdentifier = entry.internalId;
    element->name = entry.displayName;
    element->remoteHostAssetUrl = entry.hostAssetUrl;
    // Of the content addresses just the one under "video" is used; an entry without it gets no
    // content address, and the queue does not pick such an element.
    if (auto video = entry.contentAssetsUrl.find("video"); video != entry.contentAssetsUrl.end())
      element->remoteContentAssetUrl = video->second;
    element->impressionUrl = entry.impressionUrl;
    element->clickUrl = entry.clickUrl;
    element->creationId = entry.creationId;
    element->mediaType = entry.mediaType;
    element->appStoreProductPageId = entry.appStoreProductPageId;
    element->alternativeClickUrl = entry.alternativeClickUrl;
    queue->Add(std::move(element));
  }
  Log::Info("[CP] Finished setting waterfalls data for " + unit);
  const int inAdvance = config_ ? config_->adsDownloadedInAdvance : 1;
  // Started after the last entry is in place, so that looking ahead sees complete queues. The
  // count applies to each placement: with 2 in advance and three placements, up to six elements
  // are covered.
  for (auto& [placement, queue] : placementQueues_) queue->StartDownloadingAssets(inAdvance);
  // Set for an empty waterfall too; requests then fail because no queue is found.
  isAvailable_ = true;
}

bool AdUnitControllerBase::IsAdAvailableForPlacement(const std::string& placement) {
  if (!isAvailable_) return false;
  AdQueue* queue = FindQueue(placement);
  // Asked without moving the queue: a check before a request must not change which element the
  // request gets.
  return queue && queue->HasReadyElement(false, true);
}

std::shared_ptr<IAd> AdUnitControllerBase::GetAdForPlacement(const std::string& placement) {
  if (!isAvailable_) return nullptr;
  AdQueue* queue = FindQueue(placement);
  if (!queue) return nullptr;
  auto element = queue->GetNextReadyQueueElement(RequiresHost(), true);
  if (!element) return nullptr;
  // The snapshot is a temporary that lives until CreateAd returns, so an override must copy what
  // it keeps.
  return CreateAd(placement, queue->Snapshot(*element));
}

std::shared_ptr<IAd> AdUnitControllerBase::CreateAd(const std::string&, const AdData&) { return nullptr; }

void AdUnitControllerBase::AdvanceQueue(const std::string& placement) {
  if (placement.empty()) {
    // An empty placement is reported as an argument error, while an unknown one is ignored below.
    Exceptions::Throw(ArgumentNullException("placement", "The placement may not be empty"));
    return;
  }
  if (AdQueue* queue = FindQueue(placement)) queue->Advance();
}

}  // namespace Quorvex::CrossPromo
