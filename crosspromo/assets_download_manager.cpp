/*
 * Fetches creatives' files by URL and writes the local path into each waiting AdData.
 * QueueAssetDownload records the request and posts a start attempt to the main thread;
 * TryStartNextDownload moves one record from the queue to the assets service, and its success or
 * failure callback frees the slot and tries the next. Requests for one URL share a record, kept
 * after the download so that later requests are answered from it. requestLock guards the map, the
 * queue and the count of active downloads.
 */
#include "crosspromo/assets_download_manager.h"

#include <algorithm>

#include "assets/cache.h"
#include "assets/i_assets_service.h"
#include "engine/task/dispatcher.h"
#include "framework/core/core.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

AssetsDownloadManager::AssetsDownloadManager() : alive_(std::make_shared<bool>(true)) {}

// Posted tasks and download callbacks hold only a weak reference to this flag, so those that run
// later see it false or gone and leave the destroyed manager alone.
AssetsDownloadManager::~AssetsDownloadManager() { *alive_ = false; }

// Both callers hold requestLock. Elements are held weakly, so a creative dropped in the meantime
// is skipped.
void AssetsDownloadManager::Apply(AssetRequest& record) {
  for (auto& weak : record.elements)
    if (auto element = weak.lock())
      (record.isContent ? element->localContentAssetUrl : element->localHostAssetUrl) = record.localUrl;
}

void AssetsDownloadManager::QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                                               const std::shared_ptr<AdData>& element, float priority) {
  {
    std::lock_guard lock(requestLock);
    if (auto found = requests.find(remoteUrl); found != requests.end()) {
      AssetRequest& record = *found->second;
      record.elements.push_back(element);
      // An already downloaded file is handed over at once, with no new download.
      if (!record.localUrl.empty()) {
        Apply(record);
      } else if (!record.isBeingDownloaded && queue.Contains(found->second)) {
        // A repeated request for a waiting file halves the smaller of the two priorities: queued
        // at 4 and asked for again with 3, it moves to min(2, 1.5) = 1.5.
        queue.UpdatePriority(found->second, std::min(queue.GetPriority(found->second) / 2, priority / 2));
      }
    } else {
      auto record = std::make_shared<AssetRequest>();
      record->remoteUrl = remoteUrl;
      record->isContent = isContent;
      record->elements.push_back(element);
      requests.emplace(remoteUrl, record);
      queue.Enqueue(record, priority);
    }
  }
  // Downloads start on the main thread (the assets service lives there).
  std::weak_ptr<bool> alive = alive_;
  engine::RunOnMainThread([this, alive] {
    if (auto a = alive.lock(); a && *a) TryStartNextDownload();
  });
}

bool AssetsDownloadManager::IsQueued(const std::string& assetUrl) {
  std::lock_guard lock(requestLock);
  auto found = requests.find(assetUrl);
  return found != requests.end() && queue.Contains(found->second);
}

float AssetsDownloadManager::QueuedPriority(const std::string& assetUrl) {
  std::lock_guard lock(requestLock);
  auto found = requests.find(assetUrl);
  // -1 means the URL is unknown or no longer waiting, for instance because its download has begun.
  return found != requests.end() && queue.Contains(found->second) ? queue.GetPriority(found->second) : -1.0f;
}

void AssetsDownloadManager::StopAllDownloads() {
  std::lock_guard lock(requestLock);
  // Only waiting records are dropped; a running download still finishes and reports back.
  queue.Clear();
}

int AssetsDownloadManager::activeDownloads() const {
  std::lock_guard lock(requestLock);
  return activeDownloads_;
}

void AssetsDownloadManager::TryStartNextDownload() {
  std::shared_ptr<AssetRequest> next;
  {
    std::lock_guard lock(requestLock);
    if (activeDownloads_ >= MaximumActiveDownloads || queue.Count() == 0) return;
    // The slot is taken under the same lock as the limit check, so two callers cannot both claim
    // the last one.
    ++activeDownloads_;
    next = queue.Dequeue();
    next->isBeingDownloaded = true;
  }
  auto assets = Core::GetService<Assets::IAssetsService>();
  // Without the assets service the record stays marked and its slot stays taken.
  if (!assets) return;
  const std::string url = next->remoteUrl;
  std::weak_ptr<bool> alive = alive_;
  // The callbacks may run at once (a cached file), so no lock is held here.
  assets->DownloadTemporaryResource(
      url, 1, {},
      [this, alive](Assets::AssetFileDownloadRequest* request) {
        if (auto a = alive.lock(); a && *a) OnSucceeded(request);
      },
      [this, alive, url](Assets::AssetFileDownloadRequest* request) {
        if (auto a = alive.lock(); a && *a) OnFailed(request, url);
      });
}

void AssetsDownloadManager::OnSucceeded(Assets::AssetFileDownloadRequest* request) {
  // The final file (the downloader's destination has no extension yet).
  const std::string destination = Assets::Cache::Absolute(request->DownloadedFileLocation());
  Log::InfoFormat("[CP] Received asset {0} {1}", request->FileUrl(), destination);
  {
    std::lock_guard lock(requestLock);
    if (auto found = requests.find(request->FileUrl()); found != requests.end()) {
      found->second->localUrl = destination;
      Apply(*found->second);
    } else {
      Log::WarningFormat("[CP] Could not find matching request for url {0}", request->FileUrl());
    }
    --activeDownloads_;
  }
  // Called after the block has released requestLock, because it takes that lock itself.
  TryStartNextDownload();
}

void AssetsDownloadManager::OnFailed(Assets::AssetFileDownloadRequest*, const std::string& url) {
  {
    std::lock_guard lock(requestLock);
    --activeDownloads_;
  }
  Log::ErrorFormat("[CP] Could not download asset {0}", url);
  TryStartNextDownload();
}

}  // namespace Quorvex::CrossPromo
