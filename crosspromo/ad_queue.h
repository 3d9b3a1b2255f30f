#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "crosspromo/ad_data.h"

namespace Quorvex::CrossPromo {

class IAdFilter;
class AssetsDownloadManager;

// The creatives of one placement in waterfall order, with the rules of picking the next ready one,
// advancing after an impression and fetching files ahead. Every scan and edit takes queueLock:
// download completions may reach the elements from other threads.
class AdQueue {
 public:
  // `filter` and `downloads` may be null (no filter: everything is accepted; no manager:
  // nothing is fetched).
  AdQueue(std::string placementId, IAdFilter* filter, AssetsDownloadManager* downloads);

  const std::string placementId;

  void Add(std::shared_ptr<AdData> element);
  int Count() const;
  std::shared_ptr<AdData> At(int index) const;

  // The next element to show: a remembered not-ready element that has become ready first, else
  // the first ready one from the current index on (at most once round, remembering those whose
  // files are still missing). Null when none is ready.
  std::shared_ptr<AdData> GetNextReadyQueueElement(bool requireHost, bool requireContent);
  // Whether a pick with these requirements would find an element, without moving anything.
  bool HasReadyElement(bool requireHost, bool requireContent);
  // The element's local paths as they are now (read under the download manager's lock).
  AdData Snapshot(const AdData& element) const;
  // Moves on one element (wrapping at the next pick) and fetches the next files.
  void Advance();
  // Fetches the files of up to n elements ahead.
  void StartDownloadingAssets(int n);
  // Asks for the files of the first element (from the start) that still misses some and that the
  // filter accepts.
  void QueueNextAdForDownload();

  int currentAdIndex() const;
  std::vector<int> notReadyElements() const;
  bool isAnyAdReady() const;

 private:
  enum class Readiness { Ready, FilesMissing, Unsuitable };
  Readiness Check(const AdData& element, bool requireHost, bool requireContent) const;
  bool Accepted(const AdData& element) const;

  IAdFilter* filter_;
  AssetsDownloadManager* downloads_;
  mutable std::recursive_mutex queueLock;
  std::vector<std::shared_ptr<AdData>> queue;
  int currentAdIndex_ = 0;
  std::vector<int> notReadyElements_;
  bool isAnyAdReady_ = false;
  // Elements whose content or host file was asked for already (never asked twice).
  std::unordered_set<const AdData*> contentRequested_;
  std::unordered_set<const AdData*> hostRequested_;
};

}  // namespace Quorvex::CrossPromo
