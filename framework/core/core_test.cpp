#include "framework/core/core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/settings/stored_settings.h"
#include "engine/testing/engine_test.h"
#include "framework/core/component_host.h"
#include "framework/testing/log_capture.h"
#include "framework/utility/cryptography_utility.h"
#include "framework/utility/thread_utility.h"

namespace Quorvex {
namespace {

using Testing::LogCapture;

std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}

class ITestContract : public virtual ICoreService {};

template <int N>
class SyncService : public CoreService, public ITestContract {
 public:
  static inline bool succeed = true;
  static inline std::string name;

 protected:
  void InitializeService() override {
    Order().push_back(name);
    if (!succeed) MarkInitializationFailed();
  }
  void DeinitializeService() override { Order().push_back("~" + name); }
};

class AsyncService : public AsyncCoreService {
 public:
  static inline std::function<void(bool)> pending;

 protected:
  void InitializeService(std::function<void(bool)> done) override {
    Order().push_back("async");
    pending = std::move(done);
  }
};

class CoreTest : public engine::testing::EngineTest {
 protected:
  CoreTest() {
    Order().clear();
    AsyncService::pending = nullptr;
    Core::UseServiceRegistry(&registry);
    Core::UseLocalConfigText(
        R"({"servicesFacade":{"initializeCoreAutomatically":false,)"
        R"("ignoredInitializationFailureTypes":["Tests.Ignored"]},"diagnostics":{"throwExceptions":"true"}})");
  }
  template <int N>
  ServiceRegistration& Add(const std::string& name, bool succeed = true) {
    SyncService<N>::name = name;
    SyncService<N>::succeed = succeed;
    return registry.RegisterClass<SyncService<N>, ITestContract>(name);
  }
  // Runs Initialize and returns the result (-1: the callback did not run).
  int InitializeNow() {
    int result = -1;
    Core::Initialize([&](bool ok) { result = ok ? 1 : 0; });
    return result;
  }
  ServiceRegistry registry;
};

TEST_F(CoreTest, OrdersByRequiredAndInitializeAfterLists) {
  Add<1>("Tests.C").InitializeAfter({"Tests.A"});
  Add<2>("Tests.A").Requires({"Tests.B"});
  Add<3>("Tests.D");
  Add<4>("Tests.B");
  LogCapture capture;
  EXPECT_EQ(InitializeNow(), 1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.B", "Tests.A", "Tests.C", "Tests.D"}));
  EXPECT_TRUE(Core::IsInitialized());
  EXPECT_TRUE(capture.Contains("Will initialize service synchronously: Tests.B"));
  EXPECT_TRUE(capture.Contains("'Quorvex.Core' initialization finished with success."));

  Order().clear();
  bool done = false;
  Core::Deinitialize([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(Order(), (std::vector<std::string>{"~Tests.D", "~Tests.C", "~Tests.A", "~Tests.B"}));
  EXPECT_FALSE(Core::IsInitialized());
}

TEST_F(CoreTest, ACycleFailsStartUp) {
  Add<1>("Tests.A").Requires({"Tests.B"});
  Add<2>("Tests.B").InitializeAfter({"Tests.A"});
  LogCapture capture;
  EXPECT_EQ(InitializeNow(), 0);
  EXPECT_TRUE(
      capture.Contains("Core initialization failed. Cyclic dependency between services found. Details can be "
                       "found in inner exception:\n'"));
  EXPECT_TRUE(Order().empty());
  EXPECT_FALSE(Core::IsInitialized());
  EXPECT_FALSE(Core::IsInitializing());
}

TEST_F(CoreTest, AMissingRequiredServiceFailsWithTheCombinedMessage) {
  Add<1>("Tests.A").Requires({"Tests.Missing", "Tests.B"});
  Add<2>("Tests.B");
  Add<3>("Tests.Twin1").Requires({"Tests.ITwin"});
  LogCapture capture;
  EXPECT_EQ(InitializeNow(), 0);
  EXPECT_TRUE(
      capture.Contains("Cannot Initialize Core. Services required by 'Tests.A' are not set up correctly.\n"
                       "Missing required services: Tests.Missing\nCheck Service Facade Config Node, install "
                       "missing services or remove redundant implementations of services."));
}

TEST_F(CoreTest, FailurePolicy) {
  Add<1>("Tests.Optional", false);
  Add<2>("Tests.After");
  EXPECT_EQ(InitializeNow(), 1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.Optional", "Tests.After"}));
}

TEST_F(CoreTest, AFlaggedFailureEndsStartUpUnlessIgnored) {
  Add<1>("Tests.Critical", false).FailCoreInitializationOnServiceInitializationFail(true);
  Add<2>("Tests.After");
  LogCapture capture;
  EXPECT_EQ(InitializeNow(), 0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.Critical"}));
  EXPECT_TRUE(
      capture.Contains("Core initialization failed. Service that failed to initialize is 'Tests.Critical"));
  EXPECT_TRUE(capture.Contains("'Quorvex.Core' initialization finished with failure."));

  registry = ServiceRegistry();
  Order().clear();
  Add<3>("Tests.Ignored", false).FailCoreInitializationOnServiceInitializationFail(true);
  Add<2>("Tests.After");
  EXPECT_EQ(InitializeNow(), 1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.Ignored", "Tests.After"}));
}

TEST_F(CoreTest, GetServiceAndAsynchronousServices) {
  registry.RegisterClass<AsyncService>("Tests.Async");
  Add<1>("Tests.First");
  Add<2>("Tests.Second").InitializeAfter({"Tests.Async"});
  EXPECT_EQ(Core::GetService<AsyncService>(), nullptr);  // before discovery

  int result = -1;
  Core::Initialize([&](bool ok) { result = ok; });
  int second = -1;
  LogCapture capture;
  Core::Initialize([&](bool ok) { second = ok; });
  EXPECT_TRUE(capture.Contains("Core is in process of initialization."));
  EXPECT_TRUE(Core::IsInitializing());
  auto async = Core::GetService<AsyncService>();
  ASSERT_NE(async, nullptr);  // while still initialising
  EXPECT_FALSE(async->IsInitialized());
  // Two implementations of one contract: the earlier one in initialisation order.
  EXPECT_EQ(Core::GetService<ITestContract>(),
            std::dynamic_pointer_cast<ITestContract>(Core::GetService<SyncService<1>>()));
  // One service at a time: the next waits for the asynchronous result.
  EXPECT_EQ(Order(), (std::vector<std::string>{"async"}));

  Frame(3);
  AsyncService::pending(true);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"async", "Tests.First", "Tests.Second"}));
  EXPECT_TRUE(async->IsInitialized());
}

struct Node : ConfigNode {
  int value = 17;
  std::string text = "default";
  QUORVEX_JSON_DERIVED_RECORD(Node, ConfigNode, Field("value", &Node::value), Field("text", &Node::text))
};

TEST_F(CoreTest, ConfigurationNodesAreCachedAndNeverNull) {
  Core::UseLocalConfigText(R"({"node":{"value":3},"bad":{"value":"x"}})");
  LogCapture capture;
  auto& config = Core::Config();
  auto node = config.GetDeserializedPropertyTree<Node>("node");
  EXPECT_EQ(node->value, 3);
  EXPECT_EQ(node->text, "default");
  EXPECT_EQ(config.GetDeserializedPropertyTree<Node>("node"), node);
  auto missing = config.GetDeserializedPropertyTree<Node>("absent");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->value, 17);
  EXPECT_TRUE(capture.Contains("Could not find property tree data under absent. Defaulting values!"));
  EXPECT_EQ(config.GetDeserializedPropertyTree<Node>("absent"), missing);
}

TEST_F(CoreTest, CorruptedConfigurationFallsBackToEmpty) {
  Core::UseLocalConfigText("{\"servicesFacade\":");
  LogCapture capture;
  EXPECT_TRUE(Core::Config().Empty());
  EXPECT_TRUE(capture.Contains("Corrupted config file. Check config.json."));
}

TEST_F(CoreTest, ExceptionsThrowOrOnlyLogByDiagnostics) {
  Core::UseLocalConfigText(R"({"diagnostics":{"throwExceptions":"false"}})");
  EXPECT_EQ(InitializeNow(), 1);
  int reported = 0;
  Exceptions::SubscribeWouldThrow([&](const std::exception&) { ++reported; });
  EXPECT_NO_THROW(Exceptions::Throw(ArgumentNullException("key")));
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(
      log().Contains("Exception has not been thrown! System.ArgumentNullException: Value cannot be null. "
                     "(Parameter 'key')"));
  Core::Config().GetPropertyTree("diagnostics")->GetProperty("throwExceptions")->SetValue("true");
  EXPECT_THROW(Exceptions::Throw(ArgumentNullException("key")), ArgumentNullException);
}

TEST_F(CoreTest, StoredPatchIsHonouredOnlyForTheSameConfiguration) {
  const std::string text = R"({"node":{"value":1}})";
  Core::UseLocalConfigText(text);
  auto patchPath = std::filesystem::path(engine::Application::persistentDataPath()) / "lastPatch.json";
  std::ofstream(patchPath) << R"({"node":{"value":2}})";
  engine::StoredSettings::SetString("Core_PatchedConfigHash", Utility::CryptographyUtility::MD5(text));
  EXPECT_EQ(Core::Config().GetDeserializedPropertyTree<Node>("node")->value, 2);

  Core::Reset();
  Core::UseLocalConfigText(R"({"node":{"value":5}})");
  engine::StoredSettings::SetString("Core_LastPatchId", "7");
  EXPECT_EQ(Core::Config().GetDeserializedPropertyTree<Node>("node")->value, 5);
  EXPECT_FALSE(std::filesystem::exists(patchPath));
  EXPECT_FALSE(engine::StoredSettings::HasKey("Core_PatchedConfigHash"));
  EXPECT_FALSE(engine::StoredSettings::HasKey("Core_LastPatchId"));
}

// ctest-label: tsan
TEST_F(CoreTest, ComponentHostRunsTimersAndDrainsMainThreadCallbacks) {
  Core::UseServiceRegistry(nullptr);  // the framework's own services
  EXPECT_EQ(InitializeNow(), 1);
  auto host = Core::ComponentHost();
  ASSERT_NE(host, nullptr);
  int fired = 0, cancelled = 0, frames = 0, fromWorker = 0;
  host->InvokeAfter([&] { ++fired; }, 0.5f);
  int id = host->InvokeAfterRealtime([&] { ++cancelled; }, 0.1f);
  host->CancelInvokeAfter(id);
  host->OnUpdate.Subscribe([&] { ++frames; });
  std::thread([&] { Utility::ThreadUtility::ExecuteOnMainThread([&] { ++fromWorker; }); }).join();
  Frame(1);
  EXPECT_EQ(fromWorker, 1);
  EXPECT_EQ(frames, 1);
  AdvanceSeconds(0.4);
  EXPECT_EQ(fired, 0);
  AdvanceSeconds(0.2);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
}

}  // namespace
}  // namespace Quorvex
