#pragma once

#include <memory>
#include <string>

#include "crosspromo/nimbo/nimbo_config_node.h"
#include "crosspromo/nimbo/nimbo_records.h"
#include "crosspromo/targets.h"
#include "engine/event/event.h"
#include "framework/consent/consent_status.h"
#include "framework/consent/consent_type.h"

namespace Quorvex::Privacy {
class IConsentService;
}

namespace Quorvex::CrossPromo::Nimbo {

// Priority -10: reports a displayed creative without its own impression address to the server
// ("api/event"), honouring the analytics and advertising-identifier consents.
class NimboImpressionTarget : public IImpressionTarget {
 public:
  static constexpr int kPriority = -10;
  static constexpr const char* DefaultIdfa = "00000000-0000-0000-0000-000000000000";

  NimboImpressionTarget();
  ~NimboImpressionTarget() override;
  int Priority() const override { return kPriority; }
  void Initialize() override;
  void Deinitialize() override;
  engine::Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) override;

  const std::string& idfa() const { return idfa_; }

 private:
  engine::Task<> FetchIdentifier();
  engine::Task<> Send(std::string address, EventPayload payload);

  std::shared_ptr<NimboConfigNode> configNode_;
  std::string idfa_ = DefaultIdfa;
  std::string idfv_;
  std::string appId_;
  engine::Event<Privacy::ConsentType, Privacy::ConsentStatus>::Subscription consentSubscription_{};
  bool subscribed_ = false;
  // The service subscribed to (the core may be gone by the time this is destroyed).
  std::weak_ptr<Privacy::IConsentService> consent_;
  std::shared_ptr<int> alive_;
};

}  // namespace Quorvex::CrossPromo::Nimbo
