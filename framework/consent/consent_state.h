/*
 * Pairs one consent type with its status in a small value that can be built and compared at
 * compile time.
 */
#pragma once

#include "framework/consent/consent_status.h"
#include "framework/consent/consent_type.h"

namespace Quorvex::Privacy {

// The status of one single consent type; an immutable value.
class ConsentState {
 public:
  // The enums are written with Privacy:: because the accessors of the same names hide them inside
  // the class.
  constexpr ConsentState(Privacy::ConsentType consentType, Privacy::ConsentStatus consentStatus)
      : consentType_(consentType), consentStatus_(consentStatus) {}
  constexpr Privacy::ConsentType ConsentType() const { return consentType_; }
  constexpr Privacy::ConsentStatus ConsentStatus() const { return consentStatus_; }
  constexpr bool operator==(const ConsentState&) const = default;

 private:
  Privacy::ConsentType consentType_;
  Privacy::ConsentStatus consentStatus_;
};

}  // namespace Quorvex::Privacy
