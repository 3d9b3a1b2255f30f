#pragma once
// Records the events an IAdsProvider raises, as texts ("VideoFailEvent(RV_Bonus)"), in order.

#include <memory>
#include <string>
#include <vector>

#include "sdk/mediation/ads_provider.h"

namespace Talvex::Zeph::Testing {

class AdsProviderRecorder {
 public:
  // Subscribes to every event of the provider (which must outlive the recorder's use).
  explicit AdsProviderRecorder(IAdsProvider& provider);

  const std::vector<std::string>& events() const { return *events_; }
  int Count(const std::string& event) const;
  void Clear() { events_->clear(); }

 private:
  std::shared_ptr<std::vector<std::string>> events_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace Talvex::Zeph::Testing
