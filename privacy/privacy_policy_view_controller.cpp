/*
 * Listens for one native message from construction on and passes it to PopupClosed, or drops it
 * when nobody is subscribed.
 */
#include "privacy/privacy_policy_view_controller.h"

namespace Quorvex::Privacy {

PrivacyPolicyViewController::PrivacyPolicyViewController() {
  RegisterMessageHandler(kMessage, [this](const std::string& text) { NativePopupClosed(text); });
}

void PrivacyPolicyViewController::NativePopupClosed(const std::string&) {
  if (!PopupClosed.empty()) PopupClosed.Raise();
}

}  // namespace Quorvex::Privacy
