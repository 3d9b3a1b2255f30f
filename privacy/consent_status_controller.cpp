/*
 * Routes each consent to one of two backends made in the constructor, choosing by type on every
 * read and write. Either backend may be absent, so each access tests its pointer first. Changes
 * the device source reports are passed on through the controller's own event, whereas writes to
 * the store raise nothing here. Reads do not wait, so callers await the initialisation task first
 * when they need settled statuses.
 */
#include "privacy/consent_status_controller.h"

#include "framework/logger/log.h"

namespace Quorvex::Privacy {

ConsentStatusController::ConsentStatusController(const std::string& consentStatusDataTypeName) {
  try {
    store_ = CreateRegisteredInstance<IConsentStatusData>(consentStatusDataTypeName);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    store_.reset();
  }
  // Reached with null both when the name cannot be resolved and when the constructor threw, so
  // either failure gets this message.
  if (!store_)
    Log::ErrorFormat("{0} could not create instance of '{1}'. Consent statuses won't be saved. Check '{2}'",
                     "ConsentStatusController", consentStatusDataTypeName, "ConsentConfigNode");

  auto implementations = TypeRegistry::Implementations(typeid(IAdvertisingIdentifierStatusData));
  if (implementations.empty()) {
    Log::WarningFormat(
        "{0} could not find implementation of '{1}' for current platform. Status of AdvertisingIdentifier "
        "consent will stay Unknown.",
        "ConsentStatusController", "IAdvertisingIdentifierStatusData");
    return;
  }
  try {
    // Takes the first registered implementation; others are ignored.
    source_ = CreateRegisteredInstance<IAdvertisingIdentifierStatusData>(implementations.front()->name);
  } catch (const std::exception& e) {
    Log::ErrorFormat("{0} could not create instance of '{1}': {2}", "ConsentStatusController",
                     implementations.front()->name, e);
  }
  if (source_)
    source_->ConsentStatusChanged.Subscribe(this,
                                            &ConsentStatusController::OnAdvertisingIdentifierStatusChanged);
}

ConsentStatusController::~ConsentStatusController() {
  // The source is shared and could outlive the controller, and its event would then call a
  // destroyed object.
  if (source_) source_->ConsentStatusChanged.UnsubscribeAll(this);
}

void ConsentStatusController::OnAdvertisingIdentifierStatusChanged(ConsentStatus status) {
  ConsentStatusChanged.Raise(ConsentType::AdvertisingIdentifier, status);
}

ConsentStatus ConsentStatusController::GetConsentStatus(ConsentType consentType) {
  if (consentType == ConsentType::AdvertisingIdentifier)
    return source_ ? source_->GetConsentStatus() : ConsentStatus::Unknown;
  return store_ ? store_->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

void ConsentStatusController::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  if (consentType == ConsentType::AdvertisingIdentifier) {
    if (source_) source_->SetConsentStatus(consentStatus);
  } else if (store_) {
    store_->SetConsentStatus(consentType, consentStatus);
  }
}

engine::Task<bool> ConsentStatusController::SaveConsentStatuses() {
  // False tells the caller that nothing was saved.
  if (!store_) return engine::Task<bool>::FromResult(false);
  return store_->SaveConsentStatuses();
}

engine::Task<> ConsentStatusController::WaitForInitialization() {
  // Only the tasks are kept across the waits, never the source or the store: a wait that is
  // still open when they go is dropped with them instead of keeping them alive.
  std::weak_ptr<IConsentStatusData> store = store_;
  // Members are used only before the first suspension, since the controller may be gone on
  // resumption.
  if (source_) {
    engine::Task<> sourceReady = source_->WaitForInitialization();
    co_await sourceReady;
  }
  engine::Task<> storeReady;
  if (auto s = store.lock()) storeReady = s->WaitForInitialization();
  // Stays invalid when there is no store or it has gone meanwhile.
  if (storeReady.valid()) co_await storeReady;
}

}  // namespace Quorvex::Privacy
