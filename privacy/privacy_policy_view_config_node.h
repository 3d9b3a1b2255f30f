/*
 * Describes the popup's settings as a plain record whose initialisers are the defaults and whose
 * field list ties each member to a JSON property. The wording exists twice, as localization keys
 * and as literal texts, and useLocalizationModule decides which set PrivacyPolicyView prefers.
 */
#pragma once
// "core.default_pp_screen": how the privacy popup looks and whether it pauses the game. The
// addresses come from the application metadata ("core_applicationMetadata"); the address fields
// here are part of the node's format and not read by the view.

#include <string>
#include <vector>

#include "framework/core/config_node.h"
#include "framework/metadata/application_metadata_config_node.h"

namespace Quorvex::Privacy {

// A configuration may name only some of the properties. With just useLocalizationModule and
// pauseEngineWhenDisplayingPopup given, the title text is still "Important Notice".
struct PrivacyPolicyViewConfigNode : ConfigNode {
  static constexpr const char* kKey = "core.default_pp_screen";
  static constexpr const char* kDefaultAssetName = "Privacy Policy View Config Node";

  std::string termsOfServiceUrl;
  std::string privacyPolicyUrl;
  std::vector<ApplicationMetadata::LocalizedPrivacyPolicyUrls> localizedUrls;
  int companyIndex = 0;
  // Handed to the native class before each popup is shown.
  bool pauseEngineWhenDisplayingPopup = true;
  // On by default, so a project without a localization service gets the literal texts below and an
  // error in the log each time the popup is shown.
  bool useLocalizationModule = true;
  // Keys for the localization service, used only if it exists and the flag above is on. They are
  // looked up afresh for each display.
  std::string popupTitleKey = "pp_popup_title";
  std::string popupContentKey = "pp_popup_contents_both";
  std::string privacyPolicyButtonLabelKey = "pp_privacy_policy_button_label";
  std::string termsOfServiceButtonLabelKey = "pp_tos_button_label";
  std::string acknowledgeButtonLabelKey = "pp_ack_button_label";
  std::string cancelMessageKey = "pp_cancel_label";
  // The literal counterparts of the keys above. A new text needs a member in both sets, an entry
  // for each in the field list, and a place in PopupTexts.
  std::string popupTitleText = "Important Notice";
  std::string popupContentText = "I confirm I have read and accept the Privacy Policy and Terms of Service.";
  std::string privacyPolicyButtonLabelText = "Privacy Policy";
  std::string termsOfServiceButtonLabelText = "Terms of Service";
  std::string acknowledgeButtonLabelText = "Accept & Continue";
  std::string cancelMessageText = "You need to accept the privacy policy first.";

  using N = PrivacyPolicyViewConfigNode;
  // The quoted names are the stored format: renaming one makes existing configurations miss the
  // member, which then keeps its default. A member without an entry here can't be configured.
  QUORVEX_JSON_DERIVED_RECORD(
      PrivacyPolicyViewConfigNode, ConfigNode, Field("termsOfServiceUrl", &N::termsOfServiceUrl),
      Field("privacyPolicyUrl", &N::privacyPolicyUrl), Field("localizedUrls", &N::localizedUrls),
      Field("companyIndex", &N::companyIndex),
      Field("pauseEngineWhenDisplayingPopup", &N::pauseEngineWhenDisplayingPopup),
      Field("useLocalizationModule", &N::useLocalizationModule), Field("popupTitleKey", &N::popupTitleKey),
      Field("popupContentKey", &N::popupContentKey),
      Field("privacyPolicyButtonLabelKey", &N::privacyPolicyButtonLabelKey),
      Field("termsOfServiceButtonLabelKey", &N::termsOfServiceButtonLabelKey),
      Field("acknowledgeButtonLabelKey", &N::acknowledgeButtonLabelKey),
      Field("cancelMessageKey", &N::cancelMessageKey), Field("popupTitleText", &N::popupTitleText),
      Field("popupContentText", &N::popupContentText),
      Field("privacyPolicyButtonLabelText", &N::privacyPolicyButtonLabelText),
      Field("termsOfServiceButtonLabelText", &N::termsOfServiceButtonLabelText),
      Field("acknowledgeButtonLabelText", &N::acknowledgeButtonLabelText),
      Field("cancelMessageText", &N::cancelMessageText))
};

}  // namespace Quorvex::Privacy
