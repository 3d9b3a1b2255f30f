#pragma once
// IConsentService: the contract of the consent service that the device bridges, the SDK and the
// cross-promotion connector read. privacy/ implements it; framework/ codes only against this.

#include "engine/event/event.h"
#include "engine/task/task.h"
#include "framework/consent/consent_status.h"
#include "framework/consent/consent_type.h"
#include "framework/consent/consent_view_result.h"
#include "framework/core/core_service.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Quorvex::Privacy {

class IConsentService : public virtual ICoreService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Privacy.IConsentService";

  // Raised once per single type whose status changed (main thread).
  engine::Event<ConsentType, ConsentStatus> ConsentStatusChanged;

  // The status of one single type; a mask, None or All warns and gives Unknown.
  virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
  // Writes the status of every single type in the mask; raises no event and does not save.
  virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
  // Asks the configured views for the types in the mask.
  virtual engine::Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) = 0;
  // Shows the management view with all five types.
  virtual engine::Task<ConsentViewResult> OpenConsentManagementAsync() = 0;
};

// Registers IConsentService as a service-identifying interface (the framework's own registrations).
void RegisterConsentContract(ServiceRegistry& registry);

}  // namespace Quorvex::Privacy
