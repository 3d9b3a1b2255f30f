#pragma once
// Core: the framework's static facade. It loads the local configuration, discovers the registered
// services, creates them once, initialises them one at a time in dependency order, and hands them
// to callers through GetService.
//
// States: not initialised -> initialising -> initialised (or back on failure) -> deinitialising
// -> not initialised; ShutDown also destroys the persistent scene object.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/event/event.h"
#include "framework/core/config.h"
#include "framework/core/core_service.h"
#include "framework/core/remote_config_handler.h"
#include "framework/core/service_registry.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

class IComponentHost;
namespace Logging {
class ILoggerConfiguratorService;
}

class Core {
 public:
  static constexpr const char* kTypeName = "Quorvex.Core";

  // Start-up at program load: starts "core_init", loads the local configuration and, when
  // "servicesFacade/initializeCoreAutomatically" is true, initialises (an error thrown through
  // Exceptions::Throw then is logged, not passed on). Every other call does this first when it
  // has not happened yet.
  static void Load();

  // Starts initialisation; `callback` runs once with the result. Ignored (callback never
  // called) while initialising or initialised.
  static void Initialize(std::function<void(bool)> callback = {});
  // Deinitialises the services in reverse order; `callback` runs when done.
  static void Deinitialize(std::function<void()> callback = {});
  static void Deinitialize(bool clearServiceInstances, std::function<void()> callback);
  // Deinitialises, destroys the persistent scene object, then runs `callback`.
  static void ShutDown(bool clearServiceInstances, std::function<void()> callback = {});

  // The first service in initialisation order that is a T (implementation or contract); null
  // before discovery or when none is. Does not check that it is initialised.
  template <class T>
  static std::shared_ptr<T> GetService() {
    for (auto& instance : ServiceInstances())
      if (auto typed = std::dynamic_pointer_cast<T>(instance)) return typed;
    return nullptr;
  }
  template <class T>
  static std::shared_ptr<T> GetModule() {
    return GetService<T>();
  }
  // Forwards a back request to the UI service when there is one.
  static void RequestBack();

  static bool IsInitialized();
  static bool IsInitializing();
  static bool IsDeinitializing();
  static bool IsShuttingDown();

  // The loaded configuration. Each Initialize loads it afresh (a new object): code that keeps it
  // across start-ups holds SharedConfig() weakly.
  static ::Quorvex::Config& Config();
  static std::shared_ptr<::Quorvex::Config> SharedConfig();
  // The persistent scene object that hosts framework components (made on first use).
  static engine::GameObject& Scene();
  // The service set for the facade property of identifying type I, or null.
  template <class I>
  static std::shared_ptr<I> Property() {
    return std::dynamic_pointer_cast<I>(PropertyValue(typeid(I)));
  }
  static std::shared_ptr<IComponentHost> ComponentHost();
  static std::shared_ptr<Logging::ILoggerConfiguratorService> LoggerConfigurator();
  static IRemoteConfigHandler* RemoteConfigHandler();

  static inline engine::Event<> WillInitialize;
  static inline engine::Event<> InitializationSucceeded;
  static inline engine::Event<> InitializationFailed;
  static inline engine::Event<> WillDeinitialize;
  static inline engine::Event<> Deinitialized;

  // Service instances in initialisation order (empty before discovery).
  static std::vector<std::shared_ptr<ICoreServiceBase>> ServiceInstances();

  // Tests and tools: discover from another registry, read the configuration from a text instead
  // of "Core/config.json" (nullopt restores the file).
  static void UseServiceRegistry(const ServiceRegistry* registry);
  static void UseLocalConfigText(std::optional<std::string> text);
  // Forgets everything without deinitialising (a new run).
  static void Reset();

 private:
  static std::shared_ptr<ICoreServiceBase> PropertyValue(std::type_index type);
};

}  // namespace Quorvex
