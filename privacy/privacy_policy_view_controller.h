#pragma once
// PrivacyPolicyViewController: on the native proxy object "core_default_pp_tos_view", it turns the
// native popup's "NativePopupClosed" message (its text is ignored) into PopupClosed.

#include "engine/event/event.h"
#include "engine/native/native_message.h"

namespace Quorvex::Privacy {

class PrivacyPolicyViewController : public engine::NativeMessageReceiver {
 public:
  static constexpr const char* kMessage = "NativePopupClosed";

  PrivacyPolicyViewController();
  engine::Event<> PopupClosed;

  void NativePopupClosed(const std::string& text);
};

}  // namespace Quorvex::Privacy
