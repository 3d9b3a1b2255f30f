/*
 * Runs the core's start-up, shutdown, configuration loading and error policy against small fake
 * services. Most fakes append their names to one shared list as they initialise, so a test proves
 * order, or that a service was never reached, by comparing that list. The fixture clears the
 * shared state and gives Core its own registry and configuration text; a test then registers
 * services, calls Initialize and reads the outcome from the callback. Asynchronous fakes and the
 * remote configuration handler park their callbacks in static variables, which the test calls to
 * let start-up go on. Further fixtures repeat this with files on disk, logger patches and a worker
 * thread.
 */
#include "framework/core/core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/settings/stored_settings.h"
#include "engine/testing/engine_test.h"
#include "framework/core/component_host.h"
#include "framework/core/type_registry.h"
#include "framework/logger/logger_configurator.h"
#include "framework/testing/log_capture.h"
#include "framework/utility/cryptography_utility.h"
#include "framework/utility/thread_utility.h"

namespace Quorvex {
namespace {

using Testing::LogCapture;

// One list serves the whole process and outlives a test. The fixture empties it, and a test that
// checks a second phase clears it again, or the earlier names would still lead the list.
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}

// Virtual inheritance lets a service reach ICoreService through several bases and still hold a
// single subobject of it, provided the other paths are virtual too.
class ITestContract : public virtual ICoreService {};
// None of the fake services derives from this one, which is what the tests for an unimplemented
// interface and for a wrong registration need.
class IUnrelated : public virtual ICoreService {};

// The number makes each instantiation a separate type with its own static name and outcome. A test
// can therefore set up several services before any instance exists, but using one number twice
// overwrites the earlier settings.
template <int N>
class SyncService : public CoreService, public ITestContract {
 public:
  static inline bool succeed = true;
  static inline std::string name;

 protected:
  void InitializeService() override {
    // The name is recorded before the failure is flagged, so a service that was tried and failed
    // can be told from one that was never reached.
    Order().push_back(name);
    if (!succeed) MarkInitializationFailed();
  }
  void DeinitializeService() override { Order().push_back("~" + name); }
};

template <int N>
class Async : public AsyncCoreService {
 public:
  // Holds the completion callback of the latest initialisation. Calling it with true or false is
  // how a test ends that service's start-up; until then the core keeps waiting.
  static inline std::function<void(bool)> pending;
  static inline std::string name = "async";

 protected:
  void InitializeService(std::function<void(bool)> done) override {
    Order().push_back(name);
    pending = std::move(done);
  }
};
using AsyncService = Async<0>;

// A remote configuration handler whose download the test completes by hand.
class ManualRemoteConfigHandler : public IRemoteConfigHandler {
 public:
  // Gains one entry per Initialize call, so front() belongs to the oldest start-up and back() to
  // the current one.
  static inline std::vector<std::function<void()>> downloads;
  void Initialize(std::function<void()> configDownloaded) override { downloads.push_back(configDownloaded); }
  void Deinitialize() override {}
};

class CoreTest : public engine::testing::EngineTest {
 protected:
  CoreTest() {
    // These statics may still hold names and callbacks from an earlier test in the same process,
    // so they are emptied before Core is given anything.
    Order().clear();
    AsyncService::pending = nullptr;
    Async<1>::pending = nullptr;
    ManualRemoteConfigHandler::downloads.clear();
    Core::UseServiceRegistry(&registry);
    // Automatic start-up is off so that each test chooses the moment itself. "Tests.Ignored" is
    // the one service name whose flagged failure must not end a start-up, and throwing is on.
    Core::UseLocalConfigText(
        R"({"servicesFacade":{"initializeCoreAutomatically":false,)"
        R"("ignoredInitializationFailureTypes":["Tests.Ignored"]},"diagnostics":{"throwExceptions":"true"}})");
  }
  // Sets the statics of SyncService<N> and registers it under the test contract. The registration
  // is returned by reference so that Requires or InitializeAfter can be chained to it.
  template <int N>
  ServiceRegistration& Add(const std::string& name, bool succeed = true) {
    SyncService<N>::name = name;
    SyncService<N>::succeed = succeed;
    return registry.RegisterClass<SyncService<N>, ITestContract>(name);
  }
  // Runs Initialize and returns the result (-1: the callback did not run).
  int InitializeNow() {
    // The callback refers to this local variable, so the helper suits start-ups that end within
    // the call. Tests whose services answer later keep a result variable of their own.
    int result = -1;
    Core::Initialize([&](bool ok) { result = ok ? 1 : 0; });
    return result;
  }
  // Core holds the address of this member. Assigning a fresh ServiceRegistry to it therefore swaps
  // the services without calling UseServiceRegistry again.
  ServiceRegistry registry;
};

// Registration order is C, A, D, B. C must follow A and A requires B, so B and A are pulled ahead
// of C; D has no constraints and keeps its place after C, which gives B, A, C, D.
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

  // Emptied so that the next comparison sees the shutdown entries alone.
  Order().clear();
  bool done = false;
  Core::Deinitialize([&] { done = true; });
  EXPECT_TRUE(done);
  // Shutdown is the exact reverse of start-up, so a service goes down before the ones it depends
  // on.
  EXPECT_EQ(Order(), (std::vector<std::string>{"~Tests.D", "~Tests.C", "~Tests.A", "~Tests.B"}));
  EXPECT_FALSE(Core::IsInitialized());
}

// The cycle mixes both kinds of list: A requires B, while B asks to follow A. They must be ordered
// as one graph for this to be noticed.
TEST_F(CoreTest, ACycleFailsStartUp) {
  Add<1>("Tests.A").Requires({"Tests.B"});
  Add<2>("Tests.B").InitializeAfter({"Tests.A"});
  LogCapture capture;
  EXPECT_EQ(InitializeNow(), 0);
  EXPECT_TRUE(
      capture.Contains("Core initialization failed. Cyclic dependency between services found. Details can be "
                       "found in inner exception:\n'"));
  // The cycle is found before the first service is initialised, so nothing has to be undone.
  EXPECT_TRUE(Order().empty());
  EXPECT_FALSE(Core::IsInitialized());
  EXPECT_FALSE(Core::IsInitializing());
}

TEST_F(CoreTest, RequiredServicesThatAreMissingOrRedundantFailWithTheCombinedMessage) {
  const std::string head =
      "Cannot Initialize Core. Services required by 'Tests.User' are not set up correctly.";
  const std::string tail =
      "\nCheck Service Facade Config Node, install missing services or remove redundant implementations of "
      "services.";
  // Tests.User implements the contract as well, yet the expected text lists just the twins: a
  // service does not count as a candidate for its own requirement.
  const std::string redundant =
      "\nRedundant implementations found of required service types:\nTests.ITestContract: Tests.Twin1, "
      "Tests.Twin2";
  // The message is the head, then a section for missing and one for redundant services, each
  // present only when it applies, then the tail. In the first case Tests.Twin1 is required by its
  // class name, which is unambiguous, so Tests.Missing alone is reported.
  struct Case {
    std::vector<std::string> required;
    std::string message;
  } cases[] = {
      {{"Tests.Missing", "Tests.Twin1"}, head + "\nMissing required services: Tests.Missing" + tail},
      {{"Tests.ITestContract"}, head + redundant + tail},
      {{"Tests.Missing", "Tests.Other", "Tests.ITestContract"},
       head + "\nMissing required services: Tests.Missing, Tests.Other" + redundant + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case needs a core without the instances of the previous one, and a registry without its
    // registrations.
    Core::Reset();
    registry = ServiceRegistry();
    Order().clear();
    registry.RegisterInterface<ITestContract>("Tests.ITestContract");
    Add<1>("Tests.Twin1");
    Add<2>("Tests.Twin2");
    Add<3>("Tests.User").Requires(c.required);
    LogCapture capture;
    EXPECT_EQ(InitializeNow(), 0);
    EXPECT_TRUE(capture.Contains(c.message));
    EXPECT_TRUE(Order().empty());
    EXPECT_FALSE(Core::IsInitializing());
  }
}

// Without the flag a failed service does not stop the start-up: the next one still runs and the
// overall result is success.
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
  // Tests.After is absent because a flagged failure stops the sequence at once.
  EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.Critical"}));
  EXPECT_TRUE(
      capture.Contains("Core initialization failed. Service that failed to initialize is 'Tests.Critical"));
  EXPECT_TRUE(capture.Contains("'Quorvex.Core' initialization finished with failure."));

  // A new run with another set of services (a failed start-up keeps its instances for a retry).
  Core::Reset();
  registry = ServiceRegistry();
  Order().clear();
  // The same flag is set here, but the name is on the fixture's ignored list, which overrides it.
  // Neither the configuration text nor the registry address is set again, so the test also relies
  // on both outlasting Reset.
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
  // A call made during a start-up is turned away with a log line. Its callback is dropped, not
  // queued, which is why `second` is still -1 after the first call has finished.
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

  // Passing frames do not complete the service; only its own callback does.
  Frame(3);
  // This one call carries the start-up to its end: both synchronous services run and the result
  // arrives before it returns.
  AsyncService::pending(true);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"async", "Tests.First", "Tests.Second"}));
  EXPECT_TRUE(async->IsInitialized());
}

// The default of 17 appears in no configuration here, so a test that reads it knows that the value
// did not come from the text.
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
  // A key absent from the subtree leaves the member at its default, while the keys that are
  // present are still read.
  EXPECT_EQ(node->text, "default");
  // Compares pointers: a second request must return the cached object, not an equal copy.
  EXPECT_EQ(config.GetDeserializedPropertyTree<Node>("node"), node);
  auto missing = config.GetDeserializedPropertyTree<Node>("absent");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->value, 17);
  EXPECT_TRUE(capture.Contains("Could not find property tree data under absent. Defaulting values!"));
  // The defaulted object is cached under its path as well, so callers share one instance even for
  // an absent subtree.
  EXPECT_EQ(config.GetDeserializedPropertyTree<Node>("absent"), missing);
}

// The text breaks off after a colon and cannot be parsed. Callers still get a configuration, an
// empty one, and so fall back to their defaults.
TEST_F(CoreTest, CorruptedConfigurationFallsBackToEmpty) {
  Core::UseLocalConfigText("{\"servicesFacade\":");
  LogCapture capture;
  EXPECT_TRUE(Core::Config().Empty());
  EXPECT_TRUE(capture.Contains("Corrupted config file. Check config.json."));
}

TEST_F(CoreTest, ExceptionsThrowOrOnlyLogByDiagnostics) {
  Core::UseLocalConfigText(R"({"diagnostics":{"throwExceptions":"false"}})");
  // The throwing policy is on until it is bound to the configuration, so a start-up has to run
  // before "false" takes effect.
  EXPECT_EQ(InitializeNow(), 1);
  int reported = 0;
  Exceptions::SubscribeWouldThrow([&](const std::exception&) { ++reported; });
  EXPECT_NO_THROW(Exceptions::Throw(ArgumentNullException("key")));
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(
      log().Contains("Exception has not been thrown! System.ArgumentNullException: Value cannot be null. "
                     "(Parameter 'key')"));
  // The policy subscribes to this property, so a changed value counts from the next Throw without
  // a restart.
  Core::Config().GetPropertyTree("diagnostics")->GetProperty("throwExceptions")->SetValue("true");
  EXPECT_THROW(Exceptions::Throw(ArgumentNullException("key")), ArgumentNullException);
}

TEST_F(CoreTest, StoredPatchIsHonouredOnlyForTheSameConfiguration) {
  const std::string text = R"({"node":{"value":1}})";
  Core::UseLocalConfigText(text);
  auto patchPath = std::filesystem::path(engine::Application::persistentDataPath()) / "lastPatch.json";
  std::ofstream(patchPath) << R"({"node":{"value":2}})";
  // The stored hash is that of the local text the patch was made for, not of the patch. It matches
  // here, so the patch's 2 wins over the local 1.
  engine::StoredSettings::SetString("Core_PatchedConfigHash", Utility::CryptographyUtility::MD5(text));
  EXPECT_EQ(Core::Config().GetDeserializedPropertyTree<Node>("node")->value, 2);

  Core::Reset();
  Core::UseLocalConfigText(R"({"node":{"value":5}})");
  engine::StoredSettings::SetString("Core_LastPatchId", "7");
  // The text with 5 has another hash, so the stored patch no longer applies. The patch id was
  // stored after the text was set, so this read is what discards the file and both keys, and the
  // checks must follow it.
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
  // Cancelled before its 0.1 s have passed, so the longer advances below would expose a call that
  // survived.
  host->CancelInvokeAfter(id);
  host->OnUpdate.Subscribe([&] { ++frames; });
  // The join ensures that the callback is queued before the frame begins. The counter can be a
  // plain int because the increment itself runs on the main thread.
  std::thread([&] { Utility::ThreadUtility::ExecuteOnMainThread([&] { ++fromWorker; }); }).join();
  Frame(1);
  EXPECT_EQ(fromWorker, 1);
  EXPECT_EQ(frames, 1);
  // The call is set for 0.5 s: 0.4 s must not be enough, and a further 0.2 s takes the total past
  // it.
  AdvanceSeconds(0.4);
  EXPECT_EQ(fired, 0);
  AdvanceSeconds(0.2);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
}

// An interface with no implementation is logged by name and skipped; the remaining service still
// starts and the result is success.
TEST_F(CoreTest, AnInterfaceThatNoClassImplementsAndNoTypeKeyChoosesIsNamed) {
  registry.RegisterInterface<IUnrelated>("Tests.IUnrelated");
  Add<1>("Tests.A");
  LogCapture capture;
  EXPECT_EQ(InitializeNow(), 1);
  EXPECT_TRUE(capture.Contains(
      "Cannot Initialize Service of type Tests.IUnrelated. No 'ServiceTypeKeyAttribute' found "
      "on it."));
  EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.A"}));
}

TEST_F(CoreTest, DeinitialisingWarnsForServicesThatDidNotInitialise) {
  Add<1>("Tests.Failed", false);
  registry.RegisterClass<AsyncService>("Tests.FailedAsync");
  int result = -1;
  Core::Initialize([&](bool ok) { result = ok; });
  AsyncService::pending(false);
  ASSERT_EQ(result, 1);  // neither failure fails the start-up
  // Capturing starts after the start-up, so the two warnings counted below, one for each failed
  // service, come from the shutdown.
  LogCapture capture;
  bool deinitialized = false;
  Core::Deinitialize([&] { deinitialized = true; });
  EXPECT_TRUE(deinitialized);  // nothing waits for the asynchronous one
  EXPECT_EQ(capture.CountContaining("It is not initialized."), 2);
  EXPECT_TRUE(capture.Contains("Deinitialize service of type 'Tests.Failed'"));
}

TEST_F(CoreTest, AGenericContainerOfTheConfigurationIsNotSupported) {
  // Throwing is on at this point, so the unsupported call raises its error directly.
  EXPECT_THROW(Core::Config().GetDeserializedContainer("servicesFacade"), NotSupportedException);
  Core::UseLocalConfigText(R"({"diagnostics":{"throwExceptions":"false"}})");
  EXPECT_EQ(InitializeNow(), 1);
  int reported = 0;
  auto subscription = Exceptions::SubscribeWouldThrow([&](const std::exception&) { ++reported; });
  // With throwing off the same call reports the error once and returns null, which a caller must
  // be ready for.
  EXPECT_EQ(Core::Config().GetDeserializedContainer("servicesFacade"), nullptr);
  EXPECT_EQ(reported, 1);
  // The handler refers to a local variable and has to be removed before the test returns.
  Exceptions::UnsubscribeWouldThrow(subscription);
}

TEST_F(CoreTest, TimedCallsScheduledDuringATickWaitForTheNextAndEachClockJudgesItsOwnDeadlines) {
  Core::UseServiceRegistry(nullptr);
  ASSERT_EQ(InitializeNow(), 1);
  auto host = Core::ComponentHost();
  int runs = 0;
  // A call that schedules itself again with no delay runs once per frame (and the frame ends).
  std::function<void()> again = [&] {
    if (++runs < 4) host->InvokeAfter(again, 0);
  };
  host->InvokeAfter(again, 0);
  Frame(1);
  EXPECT_EQ(runs, 1);
  // The first frame ran the call once. Three of these five frames bring the count to 4, where it
  // stops scheduling itself, and the other two add nothing. Nothing is then left pending that
  // refers to the local function object.
  Frame(5);
  EXPECT_EQ(runs, 4);

  // Game time at a quarter speed: the game-time call (0.08 s) is due after the real-time one
  // (0.3 s) in wall-clock terms, though its number is smaller.
  std::vector<std::string> order;
  host->InvokeAfter([&] { order.push_back("game"); }, 0.08f);
  host->InvokeAfterRealtime([&] { order.push_back("real"); }, 0.3f);
  engine::Time::timeScale = 0.25f;
  // In one frame 0.33 s pass in real time and 0.33 * 0.25 = 0.0825 s in game time, so both calls
  // are due. The game call fell due at 0.08 / 0.25 = 0.32 s of real time, after the other's 0.3 s,
  // and so runs second.
  FrameWithDelta(0.33);
  EXPECT_EQ(order, (std::vector<std::string>{"real", "game"}));
  // The scale is static and would otherwise slow game time for whatever runs next.
  engine::Time::timeScale = 1;
}

// ---- start-ups that fail, retry or start again -----------------------------------------------

TEST_F(CoreTest, ARetryAfterAFailedStartUpInitialisesTheSameInstances) {
  // The framework's own services too: the logger configurator follows the configuration that
  // every start-up loads afresh (ASan catches a watcher left on the freed one).
  detail::RegisterFrameworkServices(registry);
  Async<0>::name = "first async";
  Async<1>::name = "second async";
  registry.RegisterClass<Async<0>>("Tests.FirstAsync");
  Add<1>("Tests.Critical", false)
      .FailCoreInitializationOnServiceInitializationFail(true)
      .InitializeAfter({"Tests.FirstAsync"});
  // The chain is first async, critical, second async. The critical service fails in the first run,
  // so this one is not started until the retry.
  registry.RegisterClass<Async<1>>("Tests.SecondAsync").InitializeAfter({"Tests.Critical"});
  int result = -1;
  Core::Initialize([&](bool ok) { result = ok; });
  // Calling an empty std::function throws, so the test stops here if the service was never
  // started.
  ASSERT_TRUE(Async<0>::pending);
  Async<0>::pending(true);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(Core::IsInitializing());
  auto configurator = Core::LoggerConfigurator();
  auto firstAsync = Core::GetService<Async<0>>();
  auto critical = Core::GetService<SyncService<1>>();
  ASSERT_NE(configurator, nullptr);
  EXPECT_TRUE(firstAsync->IsInitialized());

  // The outcome is a static that is read on each initialisation, so the existing instance succeeds
  // on the retry.
  SyncService<1>::succeed = true;
  Order().clear();
  result = -1;
  Core::Initialize([&](bool ok) { result = ok; });
  // Equal pointers show that the retry works on the same objects and does not create new ones.
  EXPECT_EQ(Core::LoggerConfigurator(), configurator);
  EXPECT_EQ(Core::GetService<Async<0>>(), firstAsync);
  EXPECT_EQ(Core::GetService<SyncService<1>>(), critical);
  // The services that had initialised count as done; the next one is awaited.
  EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.Critical", "second async"}));
  // A late completion of another instance does not move the start-up on.
  firstAsync->InitializationSucceeded.Raise();
  EXPECT_TRUE(Core::IsInitializing());
  Async<1>::pending(true);
  EXPECT_EQ(result, 1);
  // The configurator, initialised since the first start-up, follows the configuration loaded now.
  Core::Config().Update(*Serialization::Json::GetPropertyTreeFromJson(
      R"({"logger":{"releaseBuildFilterSettings":{"typeFilter":3}}})"));
  EXPECT_EQ(configurator->CurrentConfig()->TypeFilter(), 3);

  // A plain deinitialisation keeps the instances for the next start-up, too.
  bool deinitialized = false;
  Core::Deinitialize([&] { deinitialized = true; });
  ASSERT_TRUE(deinitialized);
  result = -1;
  Core::Initialize([&](bool ok) { result = ok; });
  EXPECT_EQ(Core::GetService<Async<0>>(), firstAsync);
  EXPECT_EQ(Core::LoggerConfigurator(), configurator);
  // After a full shutdown both asynchronous services must answer again, and in this order: the
  // second one stores a fresh callback only once the first has completed and the critical service
  // has run.
  Async<0>::pending(true);
  Async<1>::pending(true);
  EXPECT_EQ(result, 1);
}

TEST_F(CoreTest, WaitingForTheRemoteConfigurationAgainAfterADeinitialisationEnds) {
  // The name must equal remoteConfigHandlerTypeName below, as that text is what selects the
  // handler.
  TypeRegistry::Register<ManualRemoteConfigHandler, IRemoteConfigHandler>("Tests.ManualRemoteConfigHandler");
  Core::UseLocalConfigText(
      R"({"servicesFacade":{"remoteConfigHandlerTypeName":"Tests.ManualRemoteConfigHandler",)"
      R"("waitForRemoteConfig":true}})");
  Add<1>("Tests.A");
  // The second round shows that a start-up after a shutdown asks for the download afresh and waits
  // for it again. In round one front() is the callback just used; in round two it is the stale one
  // from round one.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    Order().clear();
    int result = -1;
    Core::Initialize([&](bool ok) { result = ok; });
    EXPECT_EQ(result, -1);  // waits for the download
    ASSERT_EQ(ManualRemoteConfigHandler::downloads.size(), static_cast<std::size_t>(start));
    ManualRemoteConfigHandler::downloads.back()();
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(Core::IsInitializing());
    EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.A"}));
    // A second call of the callback, or one from an earlier start-up, starts nothing.
    ManualRemoteConfigHandler::downloads.front()();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Tests.A"}));
    bool deinitialized = false;
    Core::Deinitialize([&] { deinitialized = true; });
    EXPECT_TRUE(deinitialized);
  }
}

TEST_F(CoreTest, AnErrorThrownWhileTheInstancesAreMadeEndsTheStartUpWithFailure) {
  registry.RegisterInterface<IUnrelated>("Tests.IUnrelated");
  // Registered under an interface it does not implement: a broken services configuration.
  registry.RegisterClass<SyncService<1>, IUnrelated>("Tests.NotAnImplementation");
  int result = -1;
  // The failure reaches the caller both ways, as an exception and as false through the callback.
  // The in-progress state must be cleared as well, or the later start-up would be turned away.
  EXPECT_THROW(Core::Initialize([&](bool ok) { result = ok; }), InvalidOperationException);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(Core::IsInitializing());
  EXPECT_FALSE(Core::IsInitialized());
  // Once the configuration is mended, a new start-up runs.
  registry = ServiceRegistry();
  Add<2>("Tests.A");
  EXPECT_EQ(InitializeNow(), 1);
}

// ---- the configuration on disk ---------------------------------------------------------------

class CoreConfigFileTest : public CoreTest {
 protected:
  // Starts a runtime whose streaming assets hold `config` as Core/config.json.
  void UseConfigFile(const std::string& config) {
    // The file is written and the option set before Restart, so the new runtime finds them. The
    // registry is handed to Core again afterwards.
    auto resources = dataDir() / "resources";
    std::filesystem::create_directories(resources / "Core");
    std::ofstream(resources / "Core/config.json", std::ios::binary) << config;
    options_.resourcesDir = resources.string();
    Restart();
    Core::UseServiceRegistry(&registry);
  }
  // Stores a patch made for the configuration text `config` (as read: without a byte-order mark).
  void StorePatch(const std::string& config, const std::string& patch) {
    // Callers store the patch before the configuration is first read, since that is when it is
    // applied. Binary mode keeps the bytes exactly as given.
    std::ofstream(dataDir() / "lastPatch.json", std::ios::binary) << patch;
    engine::StoredSettings::SetString("Core_PatchedConfigHash", Utility::CryptographyUtility::MD5(config));
    engine::StoredSettings::SetString("Core_LastPatchId", "41");
  }
};

// The UTF-8 encoding of the byte-order mark. Being a plain pointer, it must be joined to a
// std::string, because two character pointers cannot be added.
constexpr const char* kBom = "\xEF\xBB\xBF";

TEST_F(CoreConfigFileTest, AByteOrderMarkIsDroppedFromTheConfigurationAndItsPatch) {
  const std::string config = R"({"node":{"value":1,"text":"local"}})";
  UseConfigFile(kBom + config);
  StorePatch(config, std::string(kBom) + R"({"node":{"value":2}})");
  // The value comes from the patch and the text from the local file, so a patch is merged into the
  // configuration and does not replace it. The surviving patch id confirms that it was not
  // discarded.
  auto node = Core::Config().GetDeserializedPropertyTree<Node>("node");
  EXPECT_EQ(node->value, 2);
  EXPECT_EQ(node->text, "local");
  EXPECT_EQ(engine::StoredSettings::GetString("Core_LastPatchId"), "41");
}

TEST_F(CoreConfigFileTest, ADuplicateKeyInTheConfigurationIsACorruptedFileAndTheProgramRunsOn) {
  UseConfigFile(R"({"servicesFacade":{"initializeCoreAutomatically":true},"node":{"value":1,"value":2}})");
  Core::UseServiceRegistry(nullptr);  // the framework's own services
  LogCapture capture;
  EXPECT_NO_THROW(Core::Load());
  EXPECT_TRUE(capture.Contains("Corrupted config file. Check config.json."));
  EXPECT_TRUE(Core::Config().Empty());
  // Nothing asked for automatic start-up any more; started by hand it succeeds with defaults.
  EXPECT_EQ(InitializeNow(), 1);
  EXPECT_NE(Core::ComponentHost(), nullptr);
  // The default 17, and neither 1 nor 2, shows that nothing from the rejected file was kept.
  EXPECT_EQ(Core::Config().GetDeserializedPropertyTree<Node>("node")->value, 17);
}

TEST_F(CoreConfigFileTest, AStoredPatchThatCannotBeAppliedIsDroppedAndTheLocalConfigurationUsed) {
  const std::string config = R"({"node":{"value":1}})";
  // The mark is dropped at the start of a text only; inside an object it is an invalid character.
  // No patch here holds the local value 1, so reading 1 proves that the patch had no effect.
  struct Case {
    const char* what;
    std::string patch;
  } cases[] = {
      {"a key given twice", R"({"node":{"value":2,"value":3}})"},
      {"not JSON", R"({"node":{"value":)"},
      {"a byte-order mark where a key belongs", std::string("{") + kBom + R"("node":{"value":2}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseConfigFile(config);
    StorePatch(config, c.patch);
    LogCapture capture;
    EXPECT_NO_THROW(Core::Load());
    EXPECT_EQ(Core::Config().GetDeserializedPropertyTree<Node>("node")->value, 1);
    EXPECT_TRUE(capture.Contains("Stored config patch \"lastPatch.json\" could not be applied"));
    EXPECT_FALSE(engine::StoredSettings::HasKey("Core_PatchedConfigHash"));
    EXPECT_FALSE(engine::StoredSettings::HasKey("Core_LastPatchId"));
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "lastPatch.json"));
    // The rejected patch is kept under a new name, so it is not tried again but can still be
    // examined.
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "lastPatch.json.damaged-1"));
    // Removed so that the next case must produce this file itself.
    std::filesystem::remove(dataDir() / "lastPatch.json.damaged-1");
  }
}

// ---- patches reaching the logger -------------------------------------------------------------

class CoreLoggerPatchTest : public CoreTest {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it.
  void StartWith(const std::string& config) {
    Core::UseLocalConfigText(config);
    Core::UseServiceRegistry(nullptr);
    ASSERT_EQ(InitializeNow(), 1);
  }
  // Merges the patch into the live configuration, so anything subscribed to it sees the change
  // without a restart.
  static void Patch(const std::string& patch) {
    Core::Config().Update(*Serialization::Json::GetPropertyTreeFromJson(patch));
  }
  // Returns -1 when the configurator has no current node, so that a missing node fails the
  // comparison without a crash.
  static int LoggerTypeFilter() {
    auto node = Core::LoggerConfigurator()->CurrentConfig();
    return node ? node->TypeFilter() : -1;
  }
  // Whether the logger's configuration in use is the configurator's current node.
  static bool LoggerUsesTheNode() {
    auto node = Core::LoggerConfigurator()->CurrentConfig();
    auto configs = Logging::Logger::Instance().Configurations();
    // Looks for the very same object, since a logger still holding an older node with equal values
    // would not follow later patches.
    return node && std::find(configs.begin(), configs.end(), node) != configs.end();
  }
};

TEST_F(CoreLoggerPatchTest, APatchedFilterReachesTheLogger) {
  StartWith(R"({"logger":{"releaseBuildFilterSettings":{"typeFilter":7}}})");
  EXPECT_EQ(LoggerTypeFilter(), 7);
  Patch(R"({"logger":{"releaseBuildFilterSettings":{"typeFilter":4}}})");
  EXPECT_EQ(LoggerTypeFilter(), 4);
  EXPECT_TRUE(LoggerUsesTheNode());
  // The patched filter must change what is logged, not just the stored number: 4 hides Info and
  // still shows Error.
  EXPECT_FALSE(Log::CanDisplayLog(Log::Severity::Info));
  EXPECT_TRUE(Log::CanDisplayLog(Log::Severity::Error));
}

TEST_F(CoreLoggerPatchTest, AReplacedOrNewlyAddedLoggerSubtreeIsFollowed) {
  StartWith(R"({"servicesFacade":{}})");
  EXPECT_EQ(LoggerTypeFilter(), 6);  // the release default
  Patch(R"({"logger":{"releaseBuildFilterSettings":{"typeFilter":2}}})");
  EXPECT_EQ(LoggerTypeFilter(), 2);
  // Replaced by an array (the old subtree is freed), then by an object again.
  Patch(R"({"logger":[1]})");
  // An array cannot supply the filter settings, so the default 6 returns in place of the earlier
  // 2. The next patch must be picked up from a newly created subtree.
  EXPECT_EQ(LoggerTypeFilter(), 6);
  Patch(R"({"logger":{"releaseBuildFilterSettings":{"typeFilter":5}}})");
  EXPECT_EQ(LoggerTypeFilter(), 5);
  EXPECT_TRUE(LoggerUsesTheNode());
  bool deinitialized = false;
  Core::Deinitialize([&] { deinitialized = true; });
  EXPECT_TRUE(deinitialized);
}

// ---- threads ---------------------------------------------------------------------------------

// An asynchronous service whose platform answers on a thread of its own.
class WorkerAnsweredService : public AsyncCoreService {
 protected:
  void InitializeService(std::function<void(bool)> done) override {
    // The callback is captured by value because this function may return, and its parameter be
    // gone, before the thread runs.
    std::thread([done] { done(true); }).detach();
  }
};

class ThreadRecordingService : public CoreService {
 public:
  static inline std::thread::id initializedOn;

 protected:
  // Records the thread on which the core continues after the worker's answer.
  void InitializeService() override { initializedOn = std::this_thread::get_id(); }
};

using CoreThreadTest = CoreTest;

// ctest-label: tsan
TEST_F(CoreThreadTest, AServiceCompletingOnAWorkerHandsTheStartUpToTheMainThread) {
  registry.RegisterClass<WorkerAnsweredService>("Tests.WorkerAnswered");
  registry.RegisterClass<ThreadRecordingService>("Tests.Next").InitializeAfter({"Tests.WorkerAnswered"});
  // A default thread id matches no running thread, so a value left by an earlier run cannot
  // satisfy the final check.
  ThreadRecordingService::initializedOn = {};
  int result = -1;
  Core::Initialize([&](bool ok) { result = ok; });
  auto service = Core::GetService<WorkerAnsweredService>();
  // Frames must run because the worker's answer is taken up on the main thread. The limit of 600
  // turns a lost answer into a failed check where the loop would otherwise never end.
  for (int frame = 0; frame < 600 && result == -1; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frame(1);
  }
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(service->IsInitialized());
  EXPECT_EQ(ThreadRecordingService::initializedOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace Quorvex
