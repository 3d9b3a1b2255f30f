#pragma once
// What the service core keeps per discovered service, and the discovery that makes the list.
// Private to framework/core.

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/event/event.h"
#include "framework/core/core_service.h"
#include "framework/core/service_registry.h"

namespace Quorvex {
class PropertyTree;
}

namespace Quorvex::detail {

struct ServiceInitializer {
  const ServiceRegistration* serviceType = nullptr;
  std::type_index identifyingType = typeid(void);
  std::string identifyingName;
  std::shared_ptr<ICoreServiceBase> instance;
  IAsyncCoreService* asyncService = nullptr;
  // Indices into the discovery order; used only while ordering.
  std::vector<std::size_t> requiredServices;
  std::vector<std::size_t> initializeAfterServices;
  std::vector<std::pair<engine::Event<>*, engine::Event<>::Subscription>> subscriptions;

  std::string ToString() const { return serviceType->name + " - " + identifyingName; }
  void Unsubscribe() {
    for (auto& [event, subscription] : subscriptions) event->Unsubscribe(subscription);
    subscriptions.clear();
  }
};

// The registry's services as the configuration selects them, in initialisation order: every
// service after the services it requires or must follow. False (with the reason logged) when a
// required service is missing or has several implementations, or when the lists form a cycle.
bool DiscoverServices(const ServiceRegistry& registry, const PropertyTree& config,
                      std::vector<ServiceInitializer>& out);

}  // namespace Quorvex::detail
