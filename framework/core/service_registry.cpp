/*
 * Holds one registration per C++ type, in registration order, and finds them by linear search.
 * Each sits behind its own pointer, so references handed out survive later additions.
 */
#include "framework/core/service_registry.h"

#include <algorithm>

#include "framework/core/component_host.h"

namespace Quorvex {

bool ServiceRegistration::Implements(std::type_index t) const {
  return type == t || std::find(interfaces.begin(), interfaces.end(), t) != interfaces.end();
}

ServiceRegistry& ServiceRegistry::Global() {
  // The framework's own services come first, so that every other service can follow them.
  static ServiceRegistry& registry = []() -> ServiceRegistry& {
    // Filled through `r` directly: calling Global() from the registration would re-enter the
    // static still being initialised.
    static ServiceRegistry r;
    detail::RegisterFrameworkServices(r);
    return r;
  }();
  return registry;
}

ServiceRegistration& ServiceRegistry::Add(ServiceRegistration r) {
  // Registering a type again replaces all its attributes but keeps its position and address.
  for (auto& existing : registrations_)
    if (existing->type == r.type) {
      *existing = std::move(r);
      return *existing;
    }
  registrations_.push_back(std::make_unique<ServiceRegistration>(std::move(r)));
  return *registrations_.back();
}

// Current names are searched first, so a former name never hides a type now using it.
const ServiceRegistration* ServiceRegistry::FindByName(std::string_view name) const {
  for (auto& r : registrations_)
    if (r->name == name) return r.get();
  for (auto& r : registrations_)
    for (auto& former : r->formerNames)
      if (former == name) return r.get();
  return nullptr;
}

const ServiceRegistration* ServiceRegistry::Find(std::type_index type) const {
  for (auto& r : registrations_)
    if (r->type == type) return r.get();
  return nullptr;
}

}  // namespace Quorvex
