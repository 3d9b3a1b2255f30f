/*
 * Stores each consent status as an integer in one container of the data service, under a container
 * key fixed at construction. WaitForInitialization parks callers in waiters_ until that
 * container's notification arrives, after which statuses are read and written through Validated.
 * Writing a status starts no save here; SaveConsentStatuses is a separate step.
 */
#include "privacy/data_service_consent_status_data.h"

#include "framework/core/core.h"
#include "framework/core/exceptions.h"
#include "framework/data/data_service.h"
#include "framework/logger/log.h"

namespace Quorvex::Privacy {

DataServiceConsentStatusData::DataServiceConsentStatusData() {
  auto service = Core::GetService<Data::IDataService>();
  if (!service)
    throw InvalidOperationException(
        "DataServiceConsentStatusData requires Data module that is not installed. Either install Data module "
        "or "
        "change '$consentStatusDataTypeName' in '$ConsentConfigNode'.");
  // Held weakly, so this object doesn't keep the service alive and each later use has to lock it
  // first.
  dataService_ = service;
  containerKey_ = service->DefaultLocalContainerKey();
}

DataServiceConsentStatusData::~DataServiceConsentStatusData() {
  if (auto service = dataService_.lock(); service && subscribed_)
    service->ContainerInitialized.Unsubscribe(this, &DataServiceConsentStatusData::OnContainerInitialized);
}

engine::Task<> DataServiceConsentStatusData::WaitForInitialization() {
  auto service = dataService_.lock();
  // A vanished service also completes the wait, so nobody hangs; later reads then answer Unknown.
  if (!service || service->IsContainerInitialized(containerKey_)) return engine::Task<>::FromResult({});
  // Two callers waiting together share one subscription but get a waiter each.
  if (!subscribed_) {
    service->ContainerInitialized.Subscribe(this, &DataServiceConsentStatusData::OnContainerInitialized);
    subscribed_ = true;
  }
  return waiters_.emplace_back().GetTask();
}

void DataServiceConsentStatusData::OnContainerInitialized(std::string containerKey) {
  // Another container's notification leaves the subscription and the waiters in place.
  if (containerKey != containerKey_) return;
  if (auto service = dataService_.lock())
    service->ContainerInitialized.Unsubscribe(this, &DataServiceConsentStatusData::OnContainerInitialized);
  subscribed_ = false;
  // Moved out before the loop: a continuation that runs inside TrySetResult may call
  // WaitForInitialization, and adding to the vector being iterated would invalidate the loop.
  auto waiters = std::move(waiters_);
  waiters_.clear();
  for (auto& waiter : waiters) waiter.TrySetResult();
}

std::shared_ptr<Data::IDataService> DataServiceConsentStatusData::Validated() {
  if (containerKey_.empty()) {
    Log::ErrorFormat("{0} requires '{1}' to be set. Setting/Getting status of consents will not work.",
                     "DataServiceConsentStatusData", "DefaultLocalContainerKey");
    return nullptr;
  }
  auto service = dataService_.lock();
  if (!service)
    Log::ErrorFormat("{0} not found. Make sure Data module is installed when using '{1}'.", "IDataService",
                     "DataServiceConsentStatusData");
  return service;
}

ConsentStatus DataServiceConsentStatusData::GetConsentStatus(ConsentType consentType) {
  auto service = Validated();
  if (!service) return ConsentStatus::Unknown;
  return ConsentStatusDataUtility::FromStoredValue(
      service->GetInt(containerKey_, ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                      static_cast<int>(ConsentStatus::Unknown)));
}

void DataServiceConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  // Without a usable service the new status is dropped after the log entry.
  if (auto service = Validated())
    service->SetInt(containerKey_, ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                    static_cast<int>(consentStatus));
}

engine::Task<bool> DataServiceConsentStatusData::SaveConsentStatuses() {
  auto service = dataService_.lock();
  if (!service) return engine::Task<bool>::FromResult(false);
  engine::TaskCompletionSource<bool> saved;
  // The callback may run after this method has returned, so it holds its own copy of the source,
  // which completes the same task.
  service->SaveContainer(containerKey_, [saved](bool ok) mutable { saved.TrySetResult(ok); });
  return saved.GetTask();
}

}  // namespace Quorvex::Privacy
