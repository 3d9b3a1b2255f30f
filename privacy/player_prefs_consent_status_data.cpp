/*
 * Reads and writes each status as an integer in the engine's stored settings, under the same key
 * helper as the data service storage; a consent with no entry reads as 0, which means Unknown.
 */
#include "privacy/player_prefs_consent_status_data.h"

#include "engine/settings/stored_settings.h"

namespace Quorvex::Privacy {

ConsentStatus PlayerPrefsConsentStatusData::GetConsentStatus(ConsentType consentType) {
  return ConsentStatusDataUtility::FromStoredValue(
      engine::StoredSettings::GetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType), 0));
}

void PlayerPrefsConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  engine::StoredSettings::SetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                                 static_cast<int>(consentStatus));
}

}  // namespace Quorvex::Privacy
