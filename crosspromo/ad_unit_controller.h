#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "crosspromo/ad_queue.h"
#include "crosspromo/ad_unit.h"
#include "crosspromo/i_ad.h"
#include "crosspromo/waterfall_entry.h"

namespace Quorvex::CrossPromo {

class IAdFilter;
class AssetsDownloadManager;
struct AdUnitConfiguration;

// One ad unit: its placements' queues, filled from the waterfall, and the ads built from them.
class IAdUnitController {
 public:
  virtual ~IAdUnitController() = default;
  // False until the first waterfall arrived.
  virtual bool IsAvailable() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  // A new ad from the next ready element of the placement's queue, or null.
  virtual std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) = 0;
  // Replaces every queue with the entries (in order) and starts fetching their files.
  virtual void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) = 0;
  virtual bool IsAdAvailableForPlacement(const std::string& placement) = 0;
  // After an impression: the next pick starts one element further on.
  virtual void AdvanceQueue(const std::string& placement) = 0;
  virtual AdUnit SupportedAdUnit() const = 0;
};

// The queues and the rules every unit shares. Main thread, except that download completions
// reach the queue elements from wherever they complete (the queues lock).
class AdUnitControllerBase : public IAdUnitController {
 public:
  // The service's filter, download manager and this unit's configuration (any may be null).
  void Attach(IAdFilter* filter, AssetsDownloadManager* downloads,
              std::shared_ptr<AdUnitConfiguration> config);

  bool IsAvailable() const override { return isAvailable_; }
  void Initialize() override {}
  void Deinitialize() override {}
  std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
  void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) override;
  bool IsAdAvailableForPlacement(const std::string& placement) override;
  void AdvanceQueue(const std::string& placement) override;

  // The placement's queue, or null.
  AdQueue* FindQueue(const std::string& placement);
  const std::map<std::string, std::unique_ptr<AdQueue>>& placementQueues() const { return placementQueues_; }

 protected:
  // Whether a pick needs the host page (the embedded square does not).
  virtual bool RequiresHost() const { return true; }
  // Builds the ad for a picked element; null by default.
  virtual std::shared_ptr<IAd> CreateAd(const std::string& placement, const AdData& element);

  IAdFilter* filter_ = nullptr;
  AssetsDownloadManager* downloads_ = nullptr;
  std::shared_ptr<AdUnitConfiguration> config_;
  std::map<std::string, std::unique_ptr<AdQueue>> placementQueues_;
  bool isAvailable_ = false;
};

// A new random GUID in its standard text form (the identifier of an ad object).
std::string NewAdIdentifier();

}  // namespace Quorvex::CrossPromo
