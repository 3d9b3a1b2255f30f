#pragma once
// The fixed order in which consent views are consulted: the privacy policy first, the advertising
// identifier last.

#include <climits>
#include <cstdint>

#include "framework/consent/consent_type.h"

namespace Quorvex::Privacy {

inline constexpr ConsentType kConsentPriority[] = {ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                   ConsentType::Profiling, ConsentType::Over16YearsOld,
                                                   ConsentType::AdvertisingIdentifier};

// The position in kConsentPriority of the first entry the mask holds; INT32_MAX when it holds none.
constexpr std::int32_t PriorityIndex(ConsentType mask) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kConsentPriority)); ++i)
    if (Intersects(mask, kConsentPriority[i])) return i;
  return INT32_MAX;
}

}  // namespace Quorvex::Privacy
