/*
 * Applies the analytics consent through a callback, first with the status known at Start and then
 * on each relevant change. The consent service is held weakly, so following it does not keep it
 * alive.
 */
#include "framework/bridges/detail/analytics_consent.h"

#include "framework/core/core.h"
#include "framework/logger/log.h"

namespace Quorvex::Firebase::detail {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

void AnalyticsConsentFollower::Start(const std::string& owner, std::function<void(bool)> apply) {
  // Drops an earlier subscription, so starting twice does not apply each decision twice.
  Stop();
  auto service = Core::GetService<Privacy::IConsentService>();
  if (!service) {
    Log::WarningFormat("{0}: there is no consent service, so the analytics consent is not applied.", owner);
    return;
  }
  service_ = service;
  ConsentStatus status = service->GetConsentStatus(ConsentType::Analytics);
  // Runs inside Start, so the callback must already be usable when it is passed in.
  if (status != ConsentStatus::Unknown) apply(status == ConsentStatus::Granted);
  // Every later decision is followed, so that a consent taken back also stops the collection.
  subscription_ = service->ConsentStatusChanged.Subscribe([apply](ConsentType type, ConsentStatus changed) {
    if (type == ConsentType::Analytics && changed != ConsentStatus::Unknown)
      apply(changed == ConsentStatus::Granted);
  });
  subscribed_ = true;
}

void AnalyticsConsentFollower::Stop() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto service = service_.lock()) service->ConsentStatusChanged.Unsubscribe(subscription_);
  service_.reset();
}

}  // namespace Quorvex::Firebase::detail
