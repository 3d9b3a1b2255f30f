#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "crosspromo/ad_data.h"
#include "crosspromo/stable_priority_queue.h"

namespace Quorvex::Assets {
class AssetFileDownloadRequest;
}

namespace Quorvex::CrossPromo {

// One remote file of the creatives, however many queue elements wait for it.
struct AssetRequest {
  std::string remoteUrl;
  // The local file once downloaded.
  std::string localUrl;
  // The creative itself (true) or its host page (false).
  bool isContent = false;
  bool isBeingDownloaded = false;
  // The queue elements that get the local path (an element gone from its queue is skipped).
  std::vector<std::weak_ptr<AdData>> elements;
};

// Downloads the creatives' files through the assets service's temporary cache, at most
// MaximumActiveDownloads at a time, most urgent (smallest priority) first and first queued first
// among equals. Each remote file is downloaded at most once per run (a failed one is not asked
// for again), and its local path goes to every element that waits for it.
//
// QueueAssetDownload, IsQueued and StopAllDownloads may be called from any thread (they take
// requestLock); downloads are started and completed on the main thread.
class AssetsDownloadManager {
 public:
  AssetsDownloadManager();
  ~AssetsDownloadManager();

  int MaximumActiveDownloads = 3;

  // Records that `element` needs the file at remoteUrl (callers use priority 2); a file already
  // downloaded is handed to the element at once, and a second request for a waiting file makes
  // it more urgent.
  void QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                          const std::shared_ptr<AdData>& element, float priority);
  // Whether a record with that URL is still waiting (started ones are not).
  bool IsQueued(const std::string& assetUrl);
  // Empties the waiting queue; running downloads go on and their results are still applied.
  void StopAllDownloads();

  int activeDownloads() const;
  // Holds requestLock, under which every write of the elements' local paths happens: a reader
  // of those paths (a queue scan, from any thread) holds it meanwhile. Take it after a queue's
  // lock, never before.
  std::unique_lock<std::recursive_mutex> LockElements() const { return std::unique_lock(requestLock); }
  // The waiting record's priority (tests, diagnostics); a negative value when not waiting.
  float QueuedPriority(const std::string& assetUrl);

 private:
  void TryStartNextDownload();
  void OnSucceeded(Assets::AssetFileDownloadRequest* request);
  void OnFailed(Assets::AssetFileDownloadRequest* request, const std::string& url);
  static void Apply(AssetRequest& record);

  mutable std::recursive_mutex requestLock;
  std::unordered_map<std::string, std::shared_ptr<AssetRequest>> requests;
  StablePriorityQueue<std::shared_ptr<AssetRequest>, float> queue;
  int activeDownloads_ = 0;
  std::shared_ptr<bool> alive_;
};

}  // namespace Quorvex::CrossPromo
