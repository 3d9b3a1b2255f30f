#pragma once
// Where consent statuses live: a configurable store for every type but the advertising
// identifier (IConsentStatusData), and a device-backed source for the advertising identifier
// (IAdvertisingIdentifierStatusData). Implementations register with the framework's type
// registry by their full names.
//
// Stored form (the settings store and the device source): one integer per single type in the
// engine's stored settings under "consent_status_<TypeName>", holding 0, 1 or 2; missing reads as
// Unknown.

#include <string>

#include "engine/event/event.h"
#include "engine/task/task.h"
#include "framework/consent/consent_status.h"
#include "framework/consent/consent_type.h"

namespace Quorvex::Privacy {

class IConsentStatusData {
 public:
  virtual ~IConsentStatusData() = default;
  // Completes once the store can be read (a new task per call).
  virtual engine::Task<> WaitForInitialization() = 0;
  virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
  virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
  virtual engine::Task<bool> SaveConsentStatuses() = 0;
};

class IAdvertisingIdentifierStatusData {
 public:
  virtual ~IAdvertisingIdentifierStatusData() = default;
  // Raised with the new status when the device reports a change (main thread).
  engine::Event<ConsentStatus> ConsentStatusChanged;
  // Completes once the device has answered (a new task per call).
  virtual engine::Task<> WaitForInitialization() = 0;
  virtual ConsentStatus GetConsentStatus() = 0;
  virtual void SetConsentStatus(ConsentStatus consentStatus) = 0;
};

struct ConsentStatusDataUtility {
  static constexpr const char* kPrefKeyPrefix = "consent_status_";
  // "consent_status_" followed by the type's name ("consent_status_Analytics").
  static std::string GetConsentStatusPrefKey(ConsentType consentType) {
    return kPrefKeyPrefix + ToString(consentType);
  }
  // A stored number as a status; anything but 0, 1 and 2 reads as Unknown.
  static ConsentStatus FromStoredValue(int value) {
    return value == 1 ? ConsentStatus::Granted
                      : (value == 2 ? ConsentStatus::Denied : ConsentStatus::Unknown);
  }
};

}  // namespace Quorvex::Privacy
