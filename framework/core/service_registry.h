#pragma once
// What the service core discovers: service classes and service interfaces, registered with their
// attributes beside their declaration, in registration order.
//
//   // In the interface's header or .cpp: identified by this interface, implementation chosen by
//   // configuration (type key) with a default.
//   QUORVEX_SERVICE_INTERFACE(IConsentService, "Quorvex.Privacy.IConsentService",
//       .TypeKey("servicesFacade/servicesConfig/consentServiceType", "Quorvex.Privacy.ConsentService"))
//   // In the class's .cpp:
//   QUORVEX_SERVICE(ConsentService, "Quorvex.Privacy.ConsentService", (IConsentService),
//       .Requires({"Quorvex.Logging.ILoggerConfiguratorService"})
//       .InitializeAfter({"Quorvex.Core.IComponentHost"})
//       .FailCoreInitializationOnServiceInitializationFail(true))
//
// Static libraries drop object files nobody references: link the layer libraries that hold
// services whole (CMake: $<LINK_LIBRARY:WHOLE_ARCHIVE,...>), or register from code.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/core/core_service.h"

namespace Quorvex {

struct ServiceRegistration {
  bool isInterface = false;
  std::string name;
  std::vector<std::string> formerNames;
  std::type_index type = typeid(void);
  // Whether an instance is (derives from) this type.
  bool (*isInstance)(const ICoreServiceBase*) = nullptr;

  // Interfaces: ServiceIdentifyingTypeAttribute and ServiceTypeKeyAttribute.
  bool identifying = false;
  std::string typeKey;
  std::string defaultTypeName;

  // Classes: factory, the interfaces it implements (in order), and its attributes.
  std::function<std::shared_ptr<ICoreServiceBase>()> create;
  std::vector<std::type_index> interfaces;
  std::vector<std::string> requiredServices;
  std::vector<std::string> initializeAfterServices;
  std::optional<bool> failCoreInitializationOnServiceInitializationFail;

  ServiceRegistration& Identifying(bool value = true) {
    identifying = value;
    return *this;
  }
  ServiceRegistration& TypeKey(std::string key, std::string defaultType = {}) {
    typeKey = std::move(key);
    defaultTypeName = std::move(defaultType);
    return *this;
  }
  ServiceRegistration& Requires(std::vector<std::string> names) {
    requiredServices = std::move(names);
    return *this;
  }
  ServiceRegistration& InitializeAfter(std::vector<std::string> names) {
    initializeAfterServices = std::move(names);
    return *this;
  }
  ServiceRegistration& FailCoreInitializationOnServiceInitializationFail(bool value) {
    failCoreInitializationOnServiceInitializationFail = value;
    return *this;
  }
  ServiceRegistration& FormerlyKnownAs(std::string previousName) {
    formerNames.push_back(std::move(previousName));
    return *this;
  }
  bool Implements(std::type_index t) const;
};

class ServiceRegistry {
 public:
  // The registry filled by the registration macros.
  static ServiceRegistry& Global();

  // A service interface; identifying unless told otherwise.
  template <class I>
  ServiceRegistration& RegisterInterface(std::string name) {
    ServiceRegistration r;
    r.isInterface = true;
    r.identifying = true;
    r.name = std::move(name);
    r.type = typeid(I);
    r.isInstance = [](const ICoreServiceBase* s) { return dynamic_cast<const I*>(s) != nullptr; };
    return Add(std::move(r));
  }
  // A service class with the interfaces it implements.
  template <class T, class... Interfaces>
  ServiceRegistration& RegisterClass(std::string name) {
    static_assert(std::is_base_of_v<ICoreServiceBase, T>, "a service derives from ICoreServiceBase");
    ServiceRegistration r;
    r.name = std::move(name);
    r.type = typeid(T);
    r.isInstance = [](const ICoreServiceBase* s) { return dynamic_cast<const T*>(s) != nullptr; };
    r.create = [] { return std::static_pointer_cast<ICoreServiceBase>(std::make_shared<T>()); };
    (r.interfaces.emplace_back(typeid(Interfaces)), ...);
    return Add(std::move(r));
  }

  const std::vector<std::unique_ptr<ServiceRegistration>>& Registrations() const { return registrations_; }
  // By full name or former name.
  const ServiceRegistration* FindByName(std::string_view name) const;
  const ServiceRegistration* Find(std::type_index type) const;

 private:
  ServiceRegistration& Add(ServiceRegistration r);
  std::vector<std::unique_ptr<ServiceRegistration>> registrations_;
};

namespace detail {
struct ServiceRegistrar {
  template <class F>
  explicit ServiceRegistrar(F&& f) {
    f(ServiceRegistry::Global());
  }
};
}  // namespace detail

#define QUORVEX_SERVICE_CONCAT2(a, b) a##b
#define QUORVEX_SERVICE_CONCAT(a, b) QUORVEX_SERVICE_CONCAT2(a, b)
#define QUORVEX_SERVICE_UNPAREN(...) __VA_ARGS__

// Registers a service class; `Interfaces` is a parenthesised list (possibly empty) of the service
// interfaces it implements; the rest are attribute calls.
#define QUORVEX_SERVICE(Class, Name, Interfaces, ...)                                    \
  static ::Quorvex::detail::ServiceRegistrar QUORVEX_SERVICE_CONCAT(                     \
      quorvexServiceRegistrar_, __LINE__)([](::Quorvex::ServiceRegistry& registry) {     \
    registry.RegisterClass<Class QUORVEX_SERVICE_COMMA_IF Interfaces>(Name) __VA_ARGS__; \
  })
#define QUORVEX_SERVICE_COMMA_IF(...) __VA_OPT__(, ) __VA_ARGS__

#define QUORVEX_SERVICE_INTERFACE(Interface, Name, ...)                                                  \
  static ::Quorvex::detail::ServiceRegistrar QUORVEX_SERVICE_CONCAT(quorvexServiceRegistrar_, __LINE__)( \
      [](::Quorvex::ServiceRegistry& registry) { registry.RegisterInterface<Interface>(Name) __VA_ARGS__; })

}  // namespace Quorvex
