#pragma once
// Applies the user's analytics consent to a device switch (analytics collection, crash-report
// collection): Granted turns it on, Denied off, and Unknown waits. Later decisions of the
// analytics consent are applied as they come; other consent types and Unknown are ignored.

#include <functional>
#include <memory>
#include <string>

#include "engine/event/event.h"
#include "framework/consent/consent_service.h"

namespace Quorvex::Firebase::detail {

class AnalyticsConsentFollower {
 public:
  ~AnalyticsConsentFollower() { Stop(); }
  // `owner` names the service in log lines. Without a consent service the switch is left as
  // the device has it, with a warning.
  void Start(const std::string& owner, std::function<void(bool)> apply);
  void Stop();

 private:
  std::weak_ptr<Privacy::IConsentService> service_;
  engine::Event<Privacy::ConsentType, Privacy::ConsentStatus>::Subscription subscription_{};
  bool subscribed_ = false;
};

}  // namespace Quorvex::Firebase::detail
