#pragma once
// PlayerPrefsConsentStatusData: the statuses in the engine's stored settings
// ("consent_status_<TypeName>"). Ready at once; the engine persists its stored settings itself, so
// saving does nothing and succeeds.

#include "privacy/consent_status_data.h"

namespace Quorvex::Privacy {

class PlayerPrefsConsentStatusData : public IConsentStatusData {
 public:
  static constexpr const char* kTypeName = "Quorvex.Privacy.PlayerPrefsConsentStatusData";

  engine::Task<> WaitForInitialization() override { return engine::Task<>::FromResult({}); }
  ConsentStatus GetConsentStatus(ConsentType consentType) override;
  void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
  engine::Task<bool> SaveConsentStatuses() override { return engine::Task<bool>::FromResult(true); }
};

}  // namespace Quorvex::Privacy
