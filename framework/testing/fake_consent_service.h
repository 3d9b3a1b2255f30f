#pragma once
// A consent service for tests of the services that read consents: statuses are set directly, and
// ChangeConsentStatus announces changes as an answered question would.

#include "framework/consent/consent_service.h"
#include "framework/core/core_service.h"

namespace Quorvex {
class ServiceRegistry;
}

namespace Quorvex::Testing {

class FakeConsentService : public CoreService, public Privacy::IConsentService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Testing.FakeConsentService";

  Privacy::ConsentStatus GetConsentStatus(Privacy::ConsentType consentType) override;
  // Writes without an event.
  void SetConsentStatus(Privacy::ConsentType consentType, Privacy::ConsentStatus consentStatus) override;
  // Writes and raises ConsentStatusChanged for each single type of the mask whose status changed.
  void ChangeConsentStatus(Privacy::ConsentType consentType, Privacy::ConsentStatus consentStatus);
  // Completes at once with the current states of the mask's types.
  engine::Task<Privacy::ConsentViewResult> AskForConsentAsync(Privacy::ConsentType consentType) override;
  // Completes at once with the error of an unconfigured management view.
  engine::Task<Privacy::ConsentViewResult> OpenConsentManagementAsync() override;

  // The statuses the next fake starts with (as stored by an earlier run); all Unknown by default.
  static void StartWith(Privacy::ConsentType consentType, Privacy::ConsentStatus consentStatus);
  static void ForgetStartStatuses();

 protected:
  void InitializeService() override;

 private:
  Privacy::ConsentStatus statuses_[5] = {};
};

// Registers IConsentService and the fake (statuses start Unknown; the test reaches the instance
// through Core::GetService<FakeConsentService>()).
void RegisterFakeConsentService(ServiceRegistry& registry);

}  // namespace Quorvex::Testing
