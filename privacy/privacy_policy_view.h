#pragma once
// PrivacyPolicyView: the native privacy popup ("com.talvex.privacy.PrivacyPopup"), in which the
// user accepts the privacy policy and the terms of service. Its acceptance (the message
// "NativePopupClosed" to the native proxy object "core_default_pp_tos_view") answers Granted for
// every consent it was asked about. It covers the privacy policy, analytics, profiling and the
// age (mask 23). The texts come from the localization service when there is one and the
// configuration says so, else from "core.default_pp_screen"; the addresses from the application
// metadata, already resolved for the device's language.

#include <optional>
#include <vector>

#include "privacy/consent_view.h"

namespace Quorvex::Privacy {

class PrivacyPolicyView : public IConsentView {
 public:
  static constexpr const char* kTypeName = "Quorvex.Privacy.PrivacyPolicyView";
  static constexpr const char* kNativeProxyObjectName = "core_default_pp_tos_view";
  static constexpr const char* kNativeClass = "com.talvex.privacy.PrivacyPopup";
  static constexpr ConsentType kSupportedConsentTypes = ConsentType::PrivacyPolicy | ConsentType::Analytics |
                                                        ConsentType::Profiling | ConsentType::Over16YearsOld;

  ConsentType SupportedConsentTypes() const override { return kSupportedConsentTypes; }
  // Shows the popup and waits for its acceptance; a second call while it is open is refused.
  engine::Task<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) override;
  // Whether this view object has a popup open.
  bool isShowing() const;

 private:
  // The open popup's completion (its source is held by the controller's subscription, so a
  // popup that is never answered goes with the proxy object instead of keeping the view).
  std::optional<engine::Task<>> pendingDisplay_;
};

}  // namespace Quorvex::Privacy
