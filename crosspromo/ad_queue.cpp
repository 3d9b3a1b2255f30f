/*
 * Keeps one placement's creatives in order and hands out the next one that passes the filter and
 * has its files on disk. Elements are added first, StartDownloadingAssets then requests files for
 * the first few, and GetNextReadyQueueElement picks without moving past its pick, so Advance has
 * to follow to step on and request another download. Wherever both locks are held, queueLock is
 * taken before the download manager's element lock, and new code must keep that order.
 */
#include "crosspromo/ad_queue.h"

#include <algorithm>

#include "crosspromo/ad_filter.h"
#include "crosspromo/assets_download_manager.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

namespace {
constexpr float kDownloadPriority = 2;

// Holds the download manager's element lock for a scan (nothing without a manager).
std::unique_lock<std::recursive_mutex> ElementsLock(AssetsDownloadManager* downloads) {
  return downloads ? downloads->LockElements() : std::unique_lock<std::recursive_mutex>();
}
}  // namespace

AdQueue::AdQueue(std::string placementId, IAdFilter* filter, AssetsDownloadManager* downloads)
    : placementId(std::move(placementId)), filter_(filter), downloads_(downloads) {}

void AdQueue::Add(std::shared_ptr<AdData> element) {
  std::lock_guard lock(queueLock);
  queue.push_back(std::move(element));
}

int AdQueue::Count() const {
  std::lock_guard lock(queueLock);
  return static_cast<int>(queue.size());
}

std::shared_ptr<AdData> AdQueue::At(int index) const {
  std::lock_guard lock(queueLock);
  return index >= 0 && index < static_cast<int>(queue.size()) ? queue[index] : nullptr;
}

int AdQueue::currentAdIndex() const {
  std::lock_guard lock(queueLock);
  return currentAdIndex_;
}

std::vector<int> AdQueue::notReadyElements() const {
  std::lock_guard lock(queueLock);
  return notReadyElements_;
}

bool AdQueue::isAnyAdReady() const {
  std::lock_guard lock(queueLock);
  return isAnyAdReady_;
}

// The copy is made before either lock is released, so the caller can read it without holding them.
AdData AdQueue::Snapshot(const AdData& element) const {
  std::lock_guard lock(queueLock);
  auto elements = ElementsLock(downloads_);
  return element;
}

bool AdQueue::Accepted(const AdData& element) const {
  if (!filter_) return true;
  AdFilterArgs args;
  args.bundleId = element.internalIdentifier;
  args.name = element.name;
  return filter_->CanShowAd(args);
}

// Called with queueLock and the element lock held.
AdQueue::Readiness AdQueue::Check(const AdData& element, bool requireHost, bool requireContent) const {
  if (requireHost && element.remoteHostAssetUrl.empty()) return Readiness::Unsuitable;
  if (requireContent && element.remoteContentAssetUrl.empty()) return Readiness::Unsuitable;
  if (!Accepted(element)) return Readiness::Unsuitable;
  if (!element.ContentAssetReady() || !element.HostAssetReady()) return Readiness::FilesMissing;
  return Readiness::Ready;
}

bool AdQueue::HasReadyElement(bool requireHost, bool requireContent) {
  std::lock_guard lock(queueLock);
  auto elements = ElementsLock(downloads_);
  for (const auto& element : queue)
    if (Check(*element, requireHost, requireContent) == Readiness::Ready) {
      isAnyAdReady_ = true;
      return true;
    }
  return false;
}

std::shared_ptr<AdData> AdQueue::GetNextReadyQueueElement(bool requireHost, bool requireContent) {
  std::lock_guard lock(queueLock);
  auto elements = ElementsLock(downloads_);
  const int count = static_cast<int>(queue.size());
  // Until some scan has found a ready element, a fruitless call ends here with the cursor and
  // notReadyElements_ untouched. An empty queue also leaves this way.
  if (!isAnyAdReady_) {
    auto ready = std::find_if(queue.begin(), queue.end(), [&](const auto& element) {
      return Check(*element, requireHost, requireContent) == Readiness::Ready;
    });
    if (ready == queue.end()) return nullptr;
    isAnyAdReady_ = true;
  }
  if (currentAdIndex_ >= count || currentAdIndex_ < 0) currentAdIndex_ = 0;

  // Elements that were only waiting for their files get their turn first, in the order found.
  for (auto it = notReadyElements_.begin(); it != notReadyElements_.end(); ++it) {
    // Copied out because erase invalidates the iterator, while the index is still needed for the
    // return.
    int index = *it;
    if (index < count && Check(*queue[index], requireHost, requireContent) == Readiness::Ready) {
      notReadyElements_.erase(it);
      return queue[index];
    }
  }

  // One lap at most. With three elements, the cursor at 1, element 1 lacking files and element 2
  // ready, index 1 is remembered, the cursor moves to 2 and element 2 is returned. Once element
  // 1's files arrive, the loop above returns it first and the cursor stays at 2.
  for (int step = 0; step < count; ++step) {
    const int index = currentAdIndex_;
    const bool remembered =
        std::find(notReadyElements_.begin(), notReadyElements_.end(), index) != notReadyElements_.end();
    if (!remembered) {
      Readiness readiness = Check(*queue[index], requireHost, requireContent);
      if (readiness == Readiness::Ready) return queue[index];
      if (readiness == Readiness::FilesMissing) notReadyElements_.push_back(index);
    }
    currentAdIndex_ = (currentAdIndex_ + 1) % count;
  }
  return nullptr;
}

// The index may run past the end here; the next pick wraps it to 0. The inner scope frees
// queueLock before the call, which takes it itself.
void AdQueue::Advance() {
  {
    std::lock_guard lock(queueLock);
    ++currentAdIndex_;
  }
  QueueNextAdForDownload();
}

void AdQueue::StartDownloadingAssets(int n) {
  Log::Info("[CP] Starting assets prewarm for placement " + placementId);
  int count = Count();
  // Each call requests files for at most one element, so n = 5 on a queue of three makes three
  // calls.
  for (int i = 0; i < std::min(n, count); ++i) QueueNextAdForDownload();
}

void AdQueue::QueueNextAdForDownload() {
  std::lock_guard lock(queueLock);
  if (!downloads_) return;
  for (const auto& element : queue) {
    // The URLs are copied so that the element lock can be released before the manager is called.
    std::string content, host;
    {
      auto elements = downloads_->LockElements();
      if (element->ContentAssetReady() && element->HostAssetReady()) continue;
      if (!Accepted(*element)) continue;
      if (!element->ContentAssetReady() && !contentRequested_.contains(element.get()))
        content = element->remoteContentAssetUrl;
      if (!element->HostAssetReady() && !hostRequested_.contains(element.get()))
        host = element->remoteHostAssetUrl;
    }
    bool requested = false;
    if (!content.empty()) {
      // Marking the element by address keeps later calls from requesting the same file again while
      // it is still missing, so they move on to the next element.
      contentRequested_.insert(element.get());
      downloads_->QueueAssetDownload(content, true, element, kDownloadPriority);
      requested = true;
    }
    if (!host.empty()) {
      hostRequested_.insert(element.get());
      downloads_->QueueAssetDownload(host, false, element, kDownloadPriority);
      requested = true;
    }
    if (requested) return;
  }
}

}  // namespace Quorvex::CrossPromo
