/*
 * Turns the Java advertising library's callback into finished tasks, a stored setting and a change
 * event. WaitForInitialization and GetConsentStatus both start a lookup through
 * RequestAdvertisingIdentifier, with isInitializing_ keeping it to one at a time. A lookup ends in
 * AdvertisingIdentifierStatusReceived or, when the call throws, in FailPending; both clear the
 * flag, so a later call can start another.
 */
#include "privacy/android_advertising_identifier_status_data.h"

#include "engine/native/native_object.h"
#include "engine/settings/stored_settings.h"
#include "framework/logger/log.h"

namespace Quorvex::Privacy {

std::shared_ptr<engine::NativeProxy> AdvertisingIdentifierAndroidJavaProxy::Create(
    AndroidAdvertisingIdentifierStatusData& instance) {
  auto proxy = engine::NativeProxy::Create(kInterface, engine::NativeProxy::Delivery::MainThread);
  // The source disconnects the proxy before it goes, so the handler never outlives it.
  proxy->On("onAdvertisingIdentifierStatusReceived", [&instance](const engine::NativeArgs& args) {
    args.ExpectCount(3);
    // The identifier and the error text (arguments 0 and 1) are not used here.
    instance.AdvertisingIdentifierStatusReceived(args.Bool(2));
  });
  return proxy;
}

AndroidAdvertisingIdentifierStatusData::AndroidAdvertisingIdentifierStatusData() = default;

AndroidAdvertisingIdentifierStatusData::~AndroidAdvertisingIdentifierStatusData() {
  if (listener_) listener_->Disconnect();
}

std::string AndroidAdvertisingIdentifierStatusData::ConsentStatusPrefKey() {
  return ConsentStatusDataUtility::GetConsentStatusPrefKey(ConsentType::AdvertisingIdentifier);
}

// A missing key also reads as 0, so IsConsentStatusCached is what tells an absent status from a
// stored one.
int AndroidAdvertisingIdentifierStatusData::CachedConsentStatus() {
  return engine::StoredSettings::GetInt(ConsentStatusPrefKey(), 0);
}

bool AndroidAdvertisingIdentifierStatusData::IsConsentStatusCached() {
  return engine::StoredSettings::HasKey(ConsentStatusPrefKey());
}

engine::Task<> AndroidAdvertisingIdentifierStatusData::WaitForInitialization() {
  // The waiter is queued and its task taken before the request starts, because a request that
  // throws runs FailPending at once and empties the list.
  engine::Task<> task = pendingInitialization_.emplace_back().GetTask();
  if (!isInitializing_) {
    isInitializing_ = true;
    RequestAdvertisingIdentifier();
  }
  return task;
}

void AndroidAdvertisingIdentifierStatusData::RequestAdvertisingIdentifier() {
  try {
    // The earlier proxy reports to this same object, so it is disconnected before another takes
    // its place.
    if (listener_) listener_->Disconnect();
    listener_ = AdvertisingIdentifierAndroidJavaProxy::Create(*this);
    engine::NativeClass advertisements(AdvertisementsJavaClass);
    engine::NativeObject library = advertisements.CallStatic<engine::NativeObject>("getInstance");
    // The listener has to be set before the lookup starts, or the answer could arrive with nobody
    // to receive it.
    library.Call("setEngineProxyListener", listener_);
    library.Call("determineAdvertisingInfo");
  } catch (const std::exception& e) {
    Log::ErrorFormat("The advertising info could not be requested: {0}", e);
    FailPending(std::current_exception());
  }
}

void AndroidAdvertisingIdentifierStatusData::FailPending(std::exception_ptr error) {
  // The list is moved out and the flag cleared before any waiter is completed: a resumed caller
  // may call WaitForInitialization again, which appends to the member list and needs to start a
  // new lookup.
  auto waiters = std::move(pendingInitialization_);
  pendingInitialization_.clear();
  isInitializing_ = false;
  for (auto& waiter : waiters) waiter.TrySetException(error);
}

void AndroidAdvertisingIdentifierStatusData::AdvertisingIdentifierStatusReceived(
    bool isLimitTrackingEnabled) {
  const ConsentStatus status = isLimitTrackingEnabled ? ConsentStatus::Denied : ConsentStatus::Granted;
  // With Denied stored, an answer of true changes nothing, while false stores Granted and then
  // raises the event, so handlers already read the new value.
  if (static_cast<int>(status) != CachedConsentStatus()) {
    engine::StoredSettings::SetInt(ConsentStatusPrefKey(), static_cast<int>(status));
    ConsentStatusChanged.Raise(status);
  }
  if (!isInitializing_) return;
  auto waiters = std::move(pendingInitialization_);
  pendingInitialization_.clear();
  isInitializing_ = false;
  for (auto& waiter : waiters) waiter.TrySetResult();
}

ConsentStatus AndroidAdvertisingIdentifierStatusData::GetConsentStatus() {
  // A stored status is returned without a new lookup.
  if (IsConsentStatusCached()) return ConsentStatusDataUtility::FromStoredValue(CachedConsentStatus());
  if (!isInitializing_) {
    isInitializing_ = true;
    RequestAdvertisingIdentifier();
  }
  return ConsentStatus::Unknown;
}

void AndroidAdvertisingIdentifierStatusData::SetConsentStatus(ConsentStatus) {
  Log::Warning(
      "You can't set advertising identifier consent status on Android. This action will have no effect!");
}

}  // namespace Quorvex::Privacy
