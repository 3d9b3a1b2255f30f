#pragma once
// DataServiceConsentStatusData: the statuses as integer properties (named like the stored
// settings' keys) in the default local container of the framework's data service. Making one
// without a data service fails (InvalidOperationException) with a message saying how to fix
// the configuration.

#include <memory>
#include <vector>

#include "privacy/consent_status_data.h"

namespace Quorvex::Data {
class IDataService;
}

namespace Quorvex::Privacy {

class DataServiceConsentStatusData : public IConsentStatusData {
 public:
  static constexpr const char* kTypeName = "Quorvex.Privacy.DataServiceConsentStatusData";

  DataServiceConsentStatusData();
  ~DataServiceConsentStatusData() override;

  // Completes when the default local container is initialised: at once if it is, else on the
  // data service's notification for that container.
  engine::Task<> WaitForInitialization() override;
  ConsentStatus GetConsentStatus(ConsentType consentType) override;
  void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
  // The data service's save of the container; its success flag.
  engine::Task<bool> SaveConsentStatuses() override;

 private:
  // The data service, when it is still there and the container key is set (else logged).
  std::shared_ptr<Data::IDataService> Validated();
  void OnContainerInitialized(std::string containerKey);

  std::weak_ptr<Data::IDataService> dataService_;
  std::string containerKey_;
  bool subscribed_ = false;
  std::vector<engine::TaskCompletionSource<>> waiters_;
};

}  // namespace Quorvex::Privacy
