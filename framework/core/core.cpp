#include "framework/core/core.h"

// Sections: state · local configuration · service phase · sequential step · finishing
// · deinitialisation · the facade.
//
// Everything here runs on the main thread. Completions that arrive elsewhere (an asynchronous
// service's result, the remote configuration handler's callback) are handed to it first.

#include <algorithm>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/app/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/io/atomic_file.h"
#include "engine/io/text_file.h"
#include "engine/settings/stored_settings.h"
#include "engine/task/dispatcher.h"
#include "framework/core/component_host.h"
#include "framework/core/detail/service_initializer.h"
#include "framework/core/type_registry.h"
#include "framework/json/json.h"
#include "framework/logger/logger_configurator.h"
#include "framework/utility/cryptography_utility.h"
#include "framework/utility/performance.h"

namespace Quorvex {

namespace {

using detail::ServiceInitializer;
using Utility::Performance;

// ---- state -----------------------------------------------------------------------------------

struct CoreState {
  bool loaded = false;
  bool isInitialized = false;
  bool isInitializing = false;
  bool isDeinitializing = false;
  bool isShuttingDown = false;
  bool configHashMismatch = false;
  std::shared_ptr<Config> config;
  std::string configHash;
  // Discovered once and kept (with their instances) until a deinitialisation that clears them:
  // a later Initialize, after a failure or a plain Deinitialize, initialises the same instances.
  std::vector<ServiceInitializer> initializers;
  std::size_t currentlyInitializedServiceIndex = 0;
  // The initializer whose asynchronous result the sequential step waits for.
  std::optional<std::size_t> waitingFor;
  // Counts Initialize calls: a late callback of an earlier start-up is recognised and ignored.
  std::uint64_t run = 0;
  // The run whose service phase has started (the remote handler's callback starts it once).
  std::uint64_t servicePhaseRun = 0;
  std::vector<std::function<void(bool)>> initializationCallbacks;
  std::unique_ptr<IRemoteConfigHandler> remoteConfigHandler;
  std::shared_ptr<ServicesFacadeConfigNode> servicesFacadeConfigNode;
  const ServiceRegistry* registry = nullptr;
  std::optional<std::string> localConfigText;
  engine::Ref<engine::GameObject> scene;
  // Deinitialisation in progress.
  std::optional<std::size_t> deinitIndex;
  bool clearOnDeinit = false;
  std::vector<std::function<void()>> deinitCallbacks;
};

CoreState& S() {
  static CoreState state;
  return state;
}

void ClearInitializers() {
  auto& s = S();
  for (auto& init : s.initializers) init.Unsubscribe();
  s.initializers.clear();
}

void ResetState() {
  auto& s = S();
  // Services go before the configuration they may watch.
  ClearInitializers();
  s.remoteConfigHandler.reset();
  auto registry = s.registry;
  auto text = s.localConfigText;
  s = CoreState{};
  s.registry = registry;
  s.localConfigText = text;
  Core::WillInitialize.Clear();
  Core::InitializationSucceeded.Clear();
  Core::InitializationFailed.Clear();
  Core::WillDeinitialize.Clear();
  Core::Deinitialized.Clear();
}

engine::StaticReset gReset([] {
  auto& s = S();
  s.registry = nullptr;
  s.localConfigText.reset();
  ResetState();
});

const ServiceRegistry& Registry() { return S().registry ? *S().registry : ServiceRegistry::Global(); }

std::string DataFile(const char* name) {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / name).string();
}

// Runs fn on the main thread: now when this is it, otherwise at the next drain.
void OnMainThread(std::function<void()> fn) { engine::RunOnMainThread(std::move(fn)); }

// ---- local configuration ---------------------------------------------------------------------

// "Core/config.json" of the streaming assets, else the built-in resource, else none.
std::optional<std::string> LocalConfigText() {
  auto& s = S();
  std::optional<std::string> text = s.localConfigText;
  if (!text)
    text = engine::io::ReadTextFile(
        (std::filesystem::path(engine::Application::streamingAssetsPath()) / "Core/config.json").string());
  if (!text) text = engine::Resources::LoadText("Core/config");
  if (text) engine::io::DropByteOrderMark(*text);
  return text;
}

// The configuration read from the local text; an empty one when the text is not a readable tree
// (not JSON, or a key given twice, which the tree refuses).
std::shared_ptr<Config> ParseLocalConfig(const std::optional<std::string>& text) {
  if (text) {
    try {
      auto tree = Serialization::Json::GetPropertyTreeFromJson(*text);
      return std::make_shared<Config>(*tree);
    } catch (const std::exception&) {
      Log::Error("Corrupted config file. Check config.json.");
    }
  }
  return std::make_shared<Config>();
}

// Merges the stored remote patch into `config` when it was made for this configuration. A patch
// that cannot be applied is kept aside and the configuration read afresh, never half-patched.
bool ApplyStoredPatch(std::shared_ptr<Config>& config, const std::optional<std::string>& localText) {
  auto& s = S();
  if (s.configHash.empty() || engine::StoredSettings::GetString("Core_PatchedConfigHash") != s.configHash)
    return false;
  const std::string patchPath = DataFile("lastPatch.json");
  std::optional<std::string> patch = engine::io::ReadTextFile(patchPath);
  if (!patch) return false;
  try {
    auto tree = Serialization::Json::GetPropertyTreeFromJson(*patch);
    config->Update(*tree);
    return true;
  } catch (const std::exception& e) {
    std::string kept = engine::io::KeepDamagedFile(patchPath).value_or("(could not be moved)");
    Log::ErrorFormat(
        "Stored config patch \"lastPatch.json\" could not be applied ({0}); kept as {1}, using the local "
        "config.",
        e.what(), kept);
    config = ParseLocalConfig(localText);
    return false;
  }
}

void InitializeLocalConfig() {
  auto& s = S();
  std::optional<std::string> text = LocalConfigText();
  if (!text) Log::Warning("Local config not found");
  s.configHash = text ? Utility::CryptographyUtility::MD5(*text) : std::string();
  // The build-time hash (Quorvex.Data.Config.ConfigHash) is not generated by this build.
  s.configHashMismatch = false;
  auto config = ParseLocalConfig(text);
  if (!ApplyStoredPatch(config, text)) {
    engine::StoredSettings::DeleteKey("Core_PatchedConfigHash");
    engine::StoredSettings::DeleteKey("Core_LastPatchId");
    std::error_code ignored;
    std::filesystem::remove(DataFile("lastPatch.json"), ignored);
    std::filesystem::remove(DataFile("lastCounterPatch.json"), ignored);
  }
  s.config = config;
  s.servicesFacadeConfigNode = config->GetConfigNode<ServicesFacadeConfigNode>();
}

void EnsureLoaded() {
  if (!S().loaded) Core::Load();
}

// ---- service phase ---------------------------------------------------------------------------

void RunSequentialStep();
void Finish(bool success);
void OnAsyncResult(const std::weak_ptr<ICoreServiceBase>& service, bool success);

// Creates the instances; one that is not an implementation of its identifying type is reported
// through Exceptions::Throw (and left out when that does not throw).
void CreateInstances() {
  auto& s = S();
  std::vector<ServiceInitializer> kept;
  for (auto& init : s.initializers) {
    init.instance = init.serviceType->create();
    const ServiceRegistration* identifying = Registry().Find(init.identifyingType);
    if (!init.instance ||
        (identifying && identifying->isInstance && !identifying->isInstance(init.instance.get()))) {
      Exceptions::Throw(InvalidOperationException("'" + init.serviceType->name +
                                                  "' is not an implementation of '" + init.identifyingName +
                                                  "'. Invalid 'Services Facade Config'."));
      continue;
    }
    kept.push_back(std::move(init));
  }
  s.initializers = std::move(kept);
  for (auto& init : s.initializers) {
    init.asyncService = dynamic_cast<IAsyncCoreService*>(init.instance.get());
    if (!init.asyncService) continue;
    // The result is routed by instance, not by position, and on the main thread.
    std::weak_ptr<ICoreServiceBase> service = init.instance;
    auto* async = init.asyncService;
    init.subscriptions.emplace_back(&async->InitializationSucceeded,
                                    async->InitializationSucceeded.Subscribe([service] {
                                      OnMainThread([service] { OnAsyncResult(service, true); });
                                    }));
    init.subscriptions.emplace_back(&async->InitializationFailed,
                                    async->InitializationFailed.Subscribe([service] {
                                      OnMainThread([service] { OnAsyncResult(service, false); });
                                    }));
  }
}

void InitializeServices() {
  auto& s = S();
  PropertyTree* diagnostics = s.config->FindPropertyTree("diagnostics");
  Exceptions::Initialize(diagnostics ? diagnostics : s.config->AddPropertyTree("diagnostics"));
  if (s.initializers.empty()) {
    std::vector<ServiceInitializer> discovered;
    if (!detail::DiscoverServices(Registry(), *s.config, discovered)) {
      Finish(false);
      return;
    }
    s.initializers = std::move(discovered);
    CreateInstances();
  }
  s.currentlyInitializedServiceIndex = 0;
  RunSequentialStep();
}

// The service phase with a defined end: an error thrown through it (Exceptions::Throw while the
// instances are made) finishes the start-up with failure before it goes on to the caller.
void RunServicePhase() {
  S().servicePhaseRun = S().run;
  try {
    InitializeServices();
  } catch (...) {
    auto& s = S();
    if (s.isInitializing) {
      // Nothing was initialised yet when discovery or creation failed: start afresh next time.
      if (std::none_of(s.initializers.begin(), s.initializers.end(),
                       [](const ServiceInitializer& i) { return i.instance && i.instance->IsInitialized(); }))
        ClearInitializers();
      Log::Error("Core initialization failed. An error was raised while the services were set up.");
      Finish(false);
    }
    throw;
  }
}

// ---- sequential step -------------------------------------------------------------------------

void OnServiceResult(std::size_t index, bool success) {
  auto& s = S();
  if (!s.isInitializing || index != s.currentlyInitializedServiceIndex) return;
  auto& init = s.initializers[index];
  Log::InfoFormat("Initialize service of type '{0}'", init.identifyingName);
  if (!success) {
    bool failCore = init.serviceType->failCoreInitializationOnServiceInitializationFail.value_or(false);
    const auto& ignored = s.servicesFacadeConfigNode->ignoredInitializationFailureTypes;
    bool isIgnored = std::find(ignored.begin(), ignored.end(), init.serviceType->name) != ignored.end() ||
                     std::find(ignored.begin(), ignored.end(), init.identifyingName) != ignored.end();
    if (failCore && !isIgnored) {
      Log::ErrorFormat("Core initialization failed. Service that failed to initialize is '{0}'",
                       init.ToString());
      Finish(false);
      return;
    }
  }
  ++s.currentlyInitializedServiceIndex;
  RunSequentialStep();
}

void InitializeOne(std::size_t index) {
  auto& s = S();
  auto& init = s.initializers[index];
  auto instance = init.instance;
  if (instance->IsInitialized()) {
    OnServiceResult(index, true);
    return;
  }
  const std::string measurement = "core_service_init_" + init.serviceType->name;
  const std::string name = init.serviceType->name;
  if (init.asyncService) {
    Log::InfoFormat("Will initialize service asynchronously: {0}", name);
    Performance::StartExecution(measurement);
    s.waitingFor = index;
    try {
      instance->Initialize();
    } catch (const std::exception& e) {
      Log::ErrorFormat("Exception while initializing service {0}:\n{1}", name, DescribeException(e));
      if (s.waitingFor == index) {
        s.waitingFor.reset();
        Performance::EndExecution(measurement);
        OnServiceResult(index, false);
      }
    }
    return;
  }
  Log::InfoFormat("Will initialize service synchronously: {0}", name);
  Performance::StartExecution(measurement);
  bool ok = false;
  try {
    instance->Initialize();
    ok = instance->IsInitialized();
  } catch (const std::exception& e) {
    Log::ErrorFormat("Exception while initializing service {0}:\n{1}", name, DescribeException(e));
  }
  Performance::EndExecution(measurement);
  OnServiceResult(index, ok);
}

void RunSequentialStep() {
  auto& s = S();
  if (!s.isInitializing) return;
  if (s.currentlyInitializedServiceIndex < s.initializers.size()) {
    InitializeOne(s.currentlyInitializedServiceIndex);
    return;
  }
  Finish(true);
}

void OnAsyncResult(const std::weak_ptr<ICoreServiceBase>& service, bool success) {
  auto& s = S();
  auto instance = service.lock();
  if (!instance || !s.waitingFor || *s.waitingFor >= s.initializers.size()) return;
  const std::size_t index = *s.waitingFor;
  // Only the service being waited for moves the start-up on.
  if (s.initializers[index].instance != instance) return;
  s.waitingFor.reset();
  Performance::EndExecution("core_service_init_" + s.initializers[index].serviceType->name);
  OnServiceResult(index, success);
}

// ---- finishing -------------------------------------------------------------------------------

void Finish(bool success) {
  auto& s = S();
  Log::InfoFormat("'{0}' initialization finished with {1}.", Core::kTypeName,
                  success ? "success" : "failure");
  s.isInitializing = false;
  s.isInitialized = success;
  s.waitingFor.reset();
  Performance::EndExecution("core_init");
  if (success)
    Core::InitializationSucceeded.Raise();
  else
    Core::InitializationFailed.Raise();
  auto callbacks = std::move(s.initializationCallbacks);
  s.initializationCallbacks.clear();
  for (auto& callback : callbacks)
    if (callback) callback(success);
}

// ---- deinitialisation ------------------------------------------------------------------------

void FinishDeinitialization() {
  auto& s = S();
  if (s.remoteConfigHandler) s.remoteConfigHandler->Deinitialize();
  if (s.clearOnDeinit) {
    ClearInitializers();
    s.remoteConfigHandler.reset();
  }
  s.isInitialized = false;
  s.isDeinitializing = false;
  s.deinitIndex.reset();
  Core::Deinitialized.Raise();
  auto callbacks = std::move(s.deinitCallbacks);
  s.deinitCallbacks.clear();
  for (auto& callback : callbacks)
    if (callback) callback();
}

void DeinitializeNext();

// Starts deinitialising an asynchronous service; false when it could not start, so the caller
// goes on with the previous one at once.
bool StartAsyncDeinitialization(ServiceInitializer& init) {
  auto fired = std::make_shared<bool>(false);
  auto* async = init.asyncService;
  auto subscription = std::make_shared<engine::Event<>::Subscription>();
  *subscription = async->Deinitialized.Subscribe([fired, async, subscription] {
    OnMainThread([fired, async, subscription] {
      if (*fired) return;
      *fired = true;
      async->Deinitialized.Unsubscribe(*subscription);
      // Continue with the previous service once this one reports completion.
      DeinitializeNext();
    });
  });
  try {
    init.instance->Deinitialize();
  } catch (const std::exception& e) {
    Log::ErrorFormat("Exception while deinitializing service {0}:\n{1}", init.serviceType->name,
                     DescribeException(e));
    *fired = true;
    async->Deinitialized.Unsubscribe(*subscription);
    return false;
  }
  return true;
}

void DeinitializeNext() {
  auto& s = S();
  while (s.deinitIndex && *s.deinitIndex > 0) {
    std::size_t index = --*s.deinitIndex;
    auto& init = s.initializers[index];
    if (!init.instance) continue;
    Log::InfoFormat("Deinitialize service of type '{0}'", init.identifyingName);
    if (!init.instance->IsInitialized()) {
      // Its own Deinitialize warns that it is not initialised; nothing to wait for.
      init.instance->Deinitialize();
      continue;
    }
    if (init.asyncService) {
      if (StartAsyncDeinitialization(init)) return;
      continue;
    }
    try {
      init.instance->Deinitialize();
    } catch (const std::exception& e) {
      Log::ErrorFormat("Exception while deinitializing service {0}:\n{1}", init.serviceType->name,
                       DescribeException(e));
    }
  }
  if (s.deinitIndex) FinishDeinitialization();
}

}  // namespace

// ---- the facade ------------------------------------------------------------------------------

void Core::Load() {
  auto& s = S();
  if (s.loaded) return;
  s.loaded = true;
  if (!Performance::IsMeasured("core_init")) Performance::StartExecution("core_init");
  InitializeLocalConfig();
  if (!s.servicesFacadeConfigNode->initializeCoreAutomatically) return;
  // The automatic start runs at program load, where the engine logs what a load-time hook throws
  // and goes on: a programming error raised through Exceptions::Throw ends the start-up with
  // failure (Initialize sees to that) and is logged here, and the program runs on.
  try {
    Initialize();
  } catch (const std::exception& e) {
    engine::Debug::LogException("Exception during the automatic start of " + std::string(kTypeName) + ": " +
                                DescribeException(e));
  }
}

void Core::Initialize(std::function<void(bool)> callback) {
  EnsureLoaded();
  auto& s = S();
  if (s.isInitializing) {
    Log::Warning(
        "Core is in process of initialization. Cannot Initialize it again until current initialization "
        "process fails or until it's deinitialized.");
    return;
  }
  if (s.isInitialized) {
    Log::Warning("Core is already initialized. Cannot initialize it again until it's deinitialized.");
    return;
  }
  WillInitialize.Raise();
  InitializeLocalConfig();
  s.isInitializing = true;
  const std::uint64_t run = ++s.run;
  s.initializationCallbacks.push_back(std::move(callback));
  if (!Performance::IsMeasured("core_init")) Performance::StartExecution("core_init");

  const auto& node = *s.servicesFacadeConfigNode;
  s.remoteConfigHandler.reset();
  if (!node.remoteConfigHandlerTypeName.empty()) {
    const TypeEntry* entry = TypeRegistry::FindByName(node.remoteConfigHandlerTypeName);
    void* object = entry && entry->create ? entry->create() : nullptr;
    void* handler = object ? entry->UpcastTo(typeid(IRemoteConfigHandler), object) : nullptr;
    if (handler) {
      s.remoteConfigHandler.reset(static_cast<IRemoteConfigHandler*>(handler));
    } else if (object) {
      entry->destroy(object);
    }
  }
  if (s.remoteConfigHandler && node.waitForRemoteConfig) {
    // The service phase starts when the configuration is current; a callback of an earlier
    // start-up (or a second call) does nothing.
    s.remoteConfigHandler->Initialize([run] {
      OnMainThread([run] {
        auto& state = S();
        if (state.isInitializing && state.run == run && state.servicePhaseRun != run) RunServicePhase();
      });
    });
    return;
  }
  if (s.remoteConfigHandler) s.remoteConfigHandler->Initialize({});
  RunServicePhase();
}

void Core::Deinitialize(std::function<void()> callback) { Deinitialize(false, std::move(callback)); }

void Core::Deinitialize(bool clearServiceInstances, std::function<void()> callback) {
  EnsureLoaded();
  auto& s = S();
  if (!s.isInitialized) {
    Log::Warning("Cannot start deinitialization process until Core is initialized.");
    return;
  }
  if (s.isDeinitializing) {
    Log::Warning(
        "Core is being deinitialized. Cannot start another deinitialization process until current one is "
        "finished.");
    return;
  }
  Log::InfoFormat("Deinitializing Core class of type '{0}'", kTypeName);
  s.isDeinitializing = true;
  s.clearOnDeinit = clearServiceInstances;
  s.deinitCallbacks.push_back(std::move(callback));
  WillDeinitialize.Raise();
  s.deinitIndex = s.initializers.size();
  DeinitializeNext();
}

void Core::ShutDown(bool clearServiceInstances, std::function<void()> callback) {
  EnsureLoaded();
  auto& s = S();
  s.isShuttingDown = true;
  auto finish = [callback = std::move(callback)] {
    if (auto* object = S().scene.get()) engine::Destroy(object);
    S().scene = nullptr;
    if (callback) callback();
  };
  if (!s.isInitialized || s.isDeinitializing) {
    // Deinitialize warns; the scene object still goes and the caller still hears back.
    Deinitialize(clearServiceInstances, {});
    finish();
    return;
  }
  Deinitialize(clearServiceInstances, finish);
}

void Core::RequestBack() {
  // No UI service is part of this program; a back request has nobody to go to.
}

bool Core::IsInitialized() { return S().isInitialized; }
bool Core::IsInitializing() { return S().isInitializing; }
bool Core::IsDeinitializing() { return S().isDeinitializing; }
bool Core::IsShuttingDown() { return S().isShuttingDown; }

::Quorvex::Config& Core::Config() {
  EnsureLoaded();
  return *S().config;
}

std::shared_ptr<::Quorvex::Config> Core::SharedConfig() {
  EnsureLoaded();
  return S().config;
}

engine::GameObject& Core::Scene() {
  auto& s = S();
  if (auto* existing = s.scene.get()) return *existing;
  auto& object = engine::Runtime::Current().activeScene().CreateGameObject("[Quorvex Core]");
  engine::Scene::DontDestroyOnLoad(object);
  s.scene = &object;
  return object;
}

std::shared_ptr<ICoreServiceBase> Core::PropertyValue(std::type_index type) {
  for (auto& init : S().initializers)
    if (init.identifyingType == type && init.instance) return init.instance;
  return nullptr;
}

std::shared_ptr<IComponentHost> Core::ComponentHost() { return Property<IComponentHost>(); }
std::shared_ptr<Logging::ILoggerConfiguratorService> Core::LoggerConfigurator() {
  return Property<Logging::ILoggerConfiguratorService>();
}
IRemoteConfigHandler* Core::RemoteConfigHandler() { return S().remoteConfigHandler.get(); }

std::vector<std::shared_ptr<ICoreServiceBase>> Core::ServiceInstances() {
  std::vector<std::shared_ptr<ICoreServiceBase>> out;
  for (auto& init : S().initializers)
    if (init.instance) out.push_back(init.instance);
  return out;
}

void Core::UseServiceRegistry(const ServiceRegistry* registry) { S().registry = registry; }
void Core::UseLocalConfigText(std::optional<std::string> text) { S().localConfigText = std::move(text); }
void Core::Reset() { ResetState(); }

}  // namespace Quorvex
