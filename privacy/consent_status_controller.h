#pragma once
// ConsentStatusController: holds the statuses. The advertising-identifier consent goes to the
// device-backed source (the first registered IAdvertisingIdentifierStatusData), every other type
// to the configured store. A missing source or store reads Unknown and ignores writes.

#include <memory>
#include <string>

#include "engine/event/event.h"
#include "engine/task/task.h"
#include "privacy/consent_status_data.h"

namespace Quorvex::Privacy {

class ConsentStatusController {
 public:
  // Makes the store named `consentStatusDataTypeName` (a full type name) and the source; either
  // missing is logged and the controller goes on without it.
  explicit ConsentStatusController(const std::string& consentStatusDataTypeName);
  ~ConsentStatusController();
  ConsentStatusController(const ConsentStatusController&) = delete;
  ConsentStatusController& operator=(const ConsentStatusController&) = delete;

  // The source's changes, as (AdvertisingIdentifier, status).
  engine::Event<ConsentType, ConsentStatus> ConsentStatusChanged;

  ConsentStatus GetConsentStatus(ConsentType consentType);
  void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus);
  engine::Task<bool> SaveConsentStatuses();
  // The source's initialisation, then the store's.
  engine::Task<> WaitForInitialization();

  IConsentStatusData* store() const { return store_.get(); }
  IAdvertisingIdentifierStatusData* advertisingIdentifierSource() const { return source_.get(); }

 private:
  void OnAdvertisingIdentifierStatusChanged(ConsentStatus status);

  std::shared_ptr<IConsentStatusData> store_;
  std::shared_ptr<IAdvertisingIdentifierStatusData> source_;
};

// Makes the registered type `typeName` as a T (null when it is not registered, cannot be made
// or is not a T); a failing constructor's exception passes on.
template <class T>
std::shared_ptr<T> CreateRegisteredInstance(const std::string& typeName);

}  // namespace Quorvex::Privacy

#include "framework/core/type_registry.h"

template <class T>
std::shared_ptr<T> Quorvex::Privacy::CreateRegisteredInstance(const std::string& typeName) {
  const TypeEntry* entry = TypeRegistry::FindByName(typeName);
  if (!entry || !entry->create) return nullptr;
  void* object = entry->create();
  void* base = entry->UpcastTo(typeid(T), object);
  if (!base) {
    entry->destroy(object);
    return nullptr;
  }
  return std::shared_ptr<T>(static_cast<T*>(base), [entry, object](T*) { entry->destroy(object); });
}
