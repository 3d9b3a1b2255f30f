/*
 * Keeps five consent statuses in memory, each at the index its type has in kConsentTypeValues.
 * Writers take a mask and touch each slot it intersects, while the getter looks up a single type.
 * The start statuses belong to the process and are copied into an instance when it initialises, so
 * StartWith has to be called before the service starts.
 */
#include "framework/testing/fake_consent_service.h"

#include "framework/core/service_registry.h"

namespace Quorvex::Testing {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

namespace {
// Outlives the service instances: values set by one test stay for the next until
// ForgetStartStatuses is called.
ConsentStatus startStatuses[5] = {};

// Compares for equality, so a mask of several types gives -1 and GetConsentStatus answers Unknown.
int IndexOf(ConsentType type) {
  for (int i = 0; i < 5; ++i)
    if (Privacy::kConsentTypeValues[i] == type) return i;
  return -1;
}
}  // namespace

ConsentStatus FakeConsentService::GetConsentStatus(ConsentType consentType) {
  int i = IndexOf(consentType);
  return i < 0 ? ConsentStatus::Unknown : statuses_[i];
}

void FakeConsentService::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  for (int i = 0; i < 5; ++i)
    if (Privacy::Intersects(consentType, Privacy::kConsentTypeValues[i])) statuses_[i] = consentStatus;
}

void FakeConsentService::ChangeConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  for (int i = 0; i < 5; ++i) {
    ConsentType single = Privacy::kConsentTypeValues[i];
    if (!Privacy::Intersects(consentType, single) || statuses_[i] == consentStatus) continue;
    // Written before the event, so a handler that asks for the status sees the new value. A mask
    // of two changed types raises two events, and during the first the second type still has its
    // old status.
    statuses_[i] = consentStatus;
    ConsentStatusChanged.Raise(single, consentStatus);
  }
}

engine::Task<Privacy::ConsentViewResult> FakeConsentService::AskForConsentAsync(ConsentType consentType) {
  std::vector<Privacy::ConsentState> states;
  for (int i = 0; i < 5; ++i)
    if (Privacy::Intersects(consentType, Privacy::kConsentTypeValues[i]))
      states.emplace_back(Privacy::kConsentTypeValues[i], statuses_[i]);
  return engine::Task<Privacy::ConsentViewResult>::FromResult(Privacy::ConsentViewResult(std::move(states)));
}

engine::Task<Privacy::ConsentViewResult> FakeConsentService::OpenConsentManagementAsync() {
  return engine::Task<Privacy::ConsentViewResult>::FromResult(
      Privacy::ConsentViewResult(std::string("Configuration consent view is not configured.")));
}

void FakeConsentService::InitializeService() {
  // Overwrites whatever was set on the instance before initialisation.
  for (int i = 0; i < 5; ++i) statuses_[i] = startStatuses[i];
}

void FakeConsentService::StartWith(ConsentType consentType, ConsentStatus consentStatus) {
  for (int i = 0; i < 5; ++i)
    if (Privacy::Intersects(consentType, Privacy::kConsentTypeValues[i])) startStatuses[i] = consentStatus;
}

void FakeConsentService::ForgetStartStatuses() {
  for (auto& status : startStatuses) status = ConsentStatus::Unknown;
}

void RegisterFakeConsentService(ServiceRegistry& registry) {
  Privacy::RegisterConsentContract(registry);
  registry.RegisterClass<FakeConsentService, Privacy::IConsentService>(FakeConsentService::kTypeName);
}

}  // namespace Quorvex::Testing
