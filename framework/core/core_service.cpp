#include "framework/core/core_service.h"

#include <memory>

#include "framework/core/type_registry.h"
#include "framework/logger/log.h"

namespace Quorvex {

std::string ServiceTypeName(const ICoreServiceBase& service) { return TypeRegistry::NameOf(typeid(service)); }

void CoreService::Initialize() {
  if (isInitialized_) {
    Log::WarningFormat("Cannot initialize service of type '{0}'. It's already initialized.",
                       ServiceTypeName(*this));
    return;
  }
  failed_ = false;
  InitializeService();
  isInitialized_ = !failed_;
}

void CoreService::Deinitialize() {
  if (!isInitialized_) {
    Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.",
                       ServiceTypeName(*this));
    return;
  }
  DeinitializeService();
  isInitialized_ = false;
}

void AsyncCoreService::Initialize() {
  if (isInitialized_) {
    Log::WarningFormat("Cannot initialize service of type '{0}'. It's already initialized.",
                       ServiceTypeName(*this));
    return;
  }
  if (initializing_) return;
  initializing_ = true;
  WillInitialize.Raise();
  // The completion may run now or on a later frame; it counts once.
  auto reported = std::make_shared<bool>(false);
  InitializeService([this, reported](bool success) {
    if (*reported) return;
    *reported = true;
    initializing_ = false;
    isInitialized_ = success;
    if (success)
      InitializationSucceeded.Raise();
    else
      InitializationFailed.Raise();
  });
}

void AsyncCoreService::Deinitialize() {
  if (!isInitialized_) {
    Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.",
                       ServiceTypeName(*this));
    return;
  }
  WillDeinitialize.Raise();
  auto reported = std::make_shared<bool>(false);
  DeinitializeService([this, reported] {
    if (*reported) return;
    *reported = true;
    isInitialized_ = false;
    Deinitialized.Raise();
  });
}

}  // namespace Quorvex
