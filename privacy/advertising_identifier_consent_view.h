#pragma once
// AdvertisingIdentifierConsentView: the view of the advertising-identifier consent. It shows
// nothing: the device's limit-ad-tracking setting is the answer, so it returns the states it was
// given.

#include "privacy/consent_view.h"

namespace Quorvex::Privacy {

class AdvertisingIdentifierConsentView : public IConsentView {
 public:
  static constexpr const char* kTypeName = "Quorvex.Privacy.AdvertisingIdentifierConsentView";
  ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
  engine::Task<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) override {
    return engine::Task<ConsentViewResult>::FromResult(ConsentViewResult(std::move(consentsStates)));
  }
};

}  // namespace Quorvex::Privacy
