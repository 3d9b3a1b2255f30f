#pragma once
// The privacy popup's dialog: the names of its interface elements (tests press them as a player
// would) and the message its acceptance sends.

namespace device::detail::privacy_popup {

inline constexpr const char* kClass = "com.talvex.privacy.PrivacyPopup";
inline constexpr const char* kLayer = "PrivacyPopup";
inline constexpr const char* kTitle = "PrivacyPopupTitle";
inline constexpr const char* kBody = "PrivacyPopupBody";
inline constexpr const char* kMessage = "PrivacyPopupMessage";
inline constexpr const char* kTermsButton = "PrivacyPopupTermsButton";
inline constexpr const char* kPrivacyButton = "PrivacyPopupPrivacyButton";
inline constexpr const char* kAcceptButton = "PrivacyPopupAcceptButton";

// What the popup tells the program when the user accepts.
inline constexpr const char* kReceiver = "core_default_pp_tos_view";
inline constexpr const char* kClosedMessage = "NativePopupClosed";
inline constexpr const char* kClosedText = "accepted";

}  // namespace device::detail::privacy_popup
