/*
 * Turns a consent status into fixed text and makes the consent interface known to a registry under
 * its type name, without naming a class that implements it.
 */
#include "framework/consent/consent_service.h"
#include "framework/consent/consent_status.h"
#include "framework/core/service_registry.h"

namespace Quorvex::Privacy {

const char* ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::Granted:
      return "Granted";
    case ConsentStatus::Denied:
      return "Denied";
  }
  return "?";
}

void RegisterConsentContract(ServiceRegistry& registry) {
  registry.RegisterInterface<IConsentService>(IConsentService::kTypeName);
}

}  // namespace Quorvex::Privacy
