#pragma once
// ISocialSdk: the outside social SDK's client library, reduced to the calls the SDK makes: the
// is-initialised query, initialisation with an app id and a completion callback (every other
// option at the SDK's defaults), the data-processing options, and the advertiser-tracking flag.
// The completion callback runs on the main thread. Installed per runtime through OutsideSdks.

#include <functional>
#include <string>
#include <vector>

namespace Quorvex::Bridges {

class ISocialSdk {
 public:
  virtual ~ISocialSdk() = default;

  virtual bool IsInitialized() const = 0;
  // Starts the SDK; onInitComplete runs once it has finished (main thread).
  virtual void Init(const std::string& appId, std::function<void()> onInitComplete) = 0;
  // The data-processing options (an empty list: none restricted).
  virtual void SetDataProcessingOptions(const std::vector<std::string>& options) = 0;
  virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
};

}  // namespace Quorvex::Bridges
