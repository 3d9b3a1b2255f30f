/*
 * Opens the native popup and turns its closing into Granted for the consents passed in. Show marks
 * the display as pending, hooks its completion to the proxy object's controller, then calls the
 * native class and suspends. The closing message travels through the controller's PopupClosed
 * event to the completion source, which resumes Show. If the popup can't be opened, the proxy
 * object and the pending mark are removed and the caller gets an error result.
 */
#include "privacy/privacy_policy_view.h"

#include "engine/core/ref.h"
#include "engine/native/native_object.h"
#include "framework/bridges/native_proxy_utility.h"
#include "framework/core/core.h"
#include "framework/localization/localization_service.h"
#include "framework/logger/log.h"
#include "framework/metadata/application_metadata_service.h"
#include "privacy/privacy_policy_view_config_node.h"
#include "privacy/privacy_policy_view_controller.h"

namespace Quorvex::Privacy {

namespace {

// Filled by position in ChooseTexts. All members are strings, so a changed order would still
// compile and swap the texts silently; both return statements must follow it.
struct PopupTexts {
  std::string title, content, termsOfServiceLabel, privacyPolicyLabel, acknowledgeLabel, cancelMessage;
};

// The configured texts are used when the flag is off and also when it is on without a service;
// only the second case is logged.
PopupTexts ChooseTexts(const PrivacyPolicyViewConfigNode& config) {
  auto localization = Core::GetService<Localization::ILocalizationService>();
  if (localization && config.useLocalizationModule)
    return {localization->GetString(config.popupTitleKey),
            localization->GetString(config.popupContentKey),
            localization->GetString(config.termsOfServiceButtonLabelKey),
            localization->GetString(config.privacyPolicyButtonLabelKey),
            localization->GetString(config.acknowledgeButtonLabelKey),
            localization->GetString(config.cancelMessageKey)};
  if (!localization && config.useLocalizationModule)
    Log::Error("There is no Localization module in the project. Check your Privacy Policy View Config Node.");
  return {config.popupTitleText,
          config.popupContentText,
          config.termsOfServiceButtonLabelText,
          config.privacyPolicyButtonLabelText,
          config.acknowledgeButtonLabelText,
          config.cancelMessageText};
}

// Subscribes the popup's completion to the controller: the first PopupClosed unsubscribes,
// removes the proxy object and completes it.
void CompleteOnPopupClosed(PrivacyPolicyViewController& controller, engine::TaskCompletionSource<> display) {
  // The handler must know its own subscription, which exists only once Subscribe returns, so both
  // sides share this holder and it is filled afterwards.
  auto subscription = std::make_shared<engine::Event<>::Subscription>();
  engine::Ref<PrivacyPolicyViewController> target(&controller);
  *subscription = controller.PopupClosed.Subscribe([display, target, subscription]() mutable {
    // Unsubscribes while the controller is still there, because the next step removes the proxy
    // object that carries it.
    if (target) target->PopupClosed.Unsubscribe(*subscription);
    Native::NativeProxyUtility::Remove(PrivacyPolicyView::kNativeProxyObjectName);
    display.TrySetResult();  // a second completion is ignored
  });
}

}  // namespace

// False before the first display and also once the pending task has completed, even if Show has
// not yet resumed to reset it.
bool PrivacyPolicyView::isShowing() const { return pendingDisplay_ && !pendingDisplay_->IsCompleted(); }

engine::Task<ConsentViewResult> PrivacyPolicyView::Show(std::vector<ConsentState> consentsStates) {
  if (isShowing()) co_return ConsentViewResult(std::string("Can't show multiple consent screens at once"));

  engine::TaskCompletionSource<> display;
  pendingDisplay_ = display.GetTask();
  auto& controller =
      Native::NativeProxyUtility::GetOrCreate<PrivacyPolicyViewController>(kNativeProxyObjectName);
  // Subscribed before the native call, so a closing message can't arrive without a listener. The
  // move leaves the view with only the task.
  CompleteOnPopupClosed(controller, std::move(display));

  std::string error;
  try {
    auto metadata = Core::GetService<ApplicationMetadata::IApplicationMetadataService>();
    if (!metadata) Log::Error("There is no application metadata service: the popup's addresses are empty.");
    const std::string privacyPolicyUrl = metadata ? metadata->GetPrivacyPolicyUrl() : std::string();
    const std::string termsOfServiceUrl = metadata ? metadata->GetTermsOfServiceUrl() : std::string();
    auto config = Core::Config().GetConfigNode<PrivacyPolicyViewConfigNode>();

    engine::NativeClass popup(kNativeClass);
    popup.CallStatic("ConfigureTosAndPrivacyPolicyPopup", config->pauseEngineWhenDisplayingPopup);
    const PopupTexts texts = ChooseTexts(*config);
    // The arguments are positional: the two addresses, terms of service first, stand between the
    // acknowledge label and the cancel message.
    popup.CallStatic("ShowTosAndPrivacyPolicyPopup", texts.title, texts.content, texts.termsOfServiceLabel,
                     texts.privacyPolicyLabel, texts.acknowledgeLabel, termsOfServiceUrl, privacyPolicyUrl,
                     texts.cancelMessage);
  } catch (const std::exception& e) {
    error = std::string("The privacy popup could not be shown: ") + e.what();
  }
  if (!error.empty()) {
    // Nothing is open: no message will come for this display.
    Log::Error(error);
    Native::NativeProxyUtility::Remove(kNativeProxyObjectName);
    pendingDisplay_.reset();
    co_return ConsentViewResult(error);
  }

  // A copy in the coroutine's frame, so the await doesn't depend on the optional member.
  engine::Task<> accepted = *pendingDisplay_;
  co_await accepted;
  pendingDisplay_.reset();
  std::vector<ConsentState> granted;
  granted.reserve(consentsStates.size());
  // The incoming status is not looked at: Analytics passed as Unknown or Denied comes back as
  // Granted, and an empty list gives an empty result.
  for (const ConsentState& state : consentsStates)
    granted.emplace_back(state.ConsentType(), ConsentStatus::Granted);
  co_return ConsentViewResult(std::move(granted));
}

}  // namespace Quorvex::Privacy
