/*
 * Runs the analytics, crash-report and remote configuration bridges against fake native classes
 * that record calls and hand back the listener they were given. A test sets up its fakes first,
 * then calls Start, plays the device by invoking the listener, often from another thread, and
 * calls Frame to let the main thread deliver what was queued. Handle counts taken before and after
 * a failure show whether the bridges release what they acquire.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/native/native_bridge.h"
#include "engine/native/native_proxy.h"
#include "engine/testing/fake_native.h"
#include "framework/bridges/android_firebase_crashlytics_service.h"
#include "framework/bridges/android_firebase_remote_config_service.h"
#include "framework/bridges/android_firebase_service.h"
#include "framework/testing/log_capture.h"
#include "framework/testing/service_test_fixture.h"

namespace Quorvex::Firebase {
namespace {

using engine::NativeArgs;
using engine::NativeValue;
using engine::testing::FakeNativeClass;
using Privacy::ConsentStatus;
using Privacy::ConsentType;

// The analytics class and its instance, as the device would answer them.
struct FakeAnalytics {
  // Registered under the native name, so the service finds it when it binds; it records the static
  // calls such as logEvent.
  std::shared_ptr<FakeNativeClass> cls = FakeNativeClass::Register(AndroidFirebaseService::kNativeClass);
  // Not registered, only returned by getInstance. Calls on the instance are therefore counted
  // apart from the static ones.
  std::shared_ptr<FakeNativeClass> instance =
      std::make_shared<FakeNativeClass>(AndroidFirebaseService::kNativeClass);
  // Empty until the service calls setEngineProxyListener; from then on a test can answer through
  // it as the device would.
  NativeValue::Proxy listener;
  FakeAnalytics() {
    cls->Answer("getInstance", NativeValue(instance));
    for (const char* m : {"logEvent", "setConsent", "setUserId", "setUserProperty"}) cls->Answer(m);
    // The answer captures this, so the struct has to stay where it is while the service can still
    // call it.
    instance->Answer("setEngineProxyListener", [this](const NativeArgs& a) {
      listener = a.Proxy(0);
      return NativeValue();
    });
    instance->Answer("getAppInstanceId");
  }
};

class AnalyticsBridgeTest : public Testing::ServiceTest {
 protected:
  // Both services are registered, so a test that wants a clean start must also fake the
  // crash-report class, even when it only looks at analytics.
  AnalyticsBridgeTest() {
    RegisterAndroidFirebaseService(registry);
    RegisterAndroidFirebaseCrashlyticsService(registry);
  }
};

// ctest-label: tsan
TEST_F(AnalyticsBridgeTest, TheAppInstanceIdComesBackOnTheMainThread) {
  FakeAnalytics analytics;
  FakeNativeClass::Register(AndroidFirebaseCrashlyticsService::kNativeClass)
      ->Answer("setCrashlyticsCollectionEnabled");
  ASSERT_TRUE(Start());
  EXPECT_EQ(analytics.instance->Count("getAppInstanceId"), 1);
  ASSERT_TRUE(analytics.listener);
  EXPECT_EQ(analytics.listener->interfaceName(), AndroidFirebaseService::kListenerInterface);
  auto service = Core::GetService<IFirebaseService>();
  // The join makes the check below exact: the callback has already returned, so a still empty
  // identifier means it was queued and not merely late.
  std::thread([&] { analytics.listener->Callback("AppInstanceIdReceived", std::string("app-1")); }).join();
  EXPECT_EQ(service->AppInstanceId(), "");  // the device's thread only queues it
  // Runs the queued delivery, in which the listener stores the identifier in the service.
  Frame();
  EXPECT_EQ(service->AppInstanceId(), "app-1");
}

TEST_F(AnalyticsBridgeTest, EventParametersGoThroughTheMatchingTypedPutsAndOthersAreDropped) {
  FakeAnalytics analytics;
  FakeNativeClass::Register(AndroidFirebaseCrashlyticsService::kNativeClass)
      ->Answer("setCrashlyticsCollectionEnabled");
  ASSERT_TRUE(Start());
  Testing::LogCapture logs;
  // A dictionary inside a parameter has no matching put, so it stands for the refused types
  // together with the unsigned 7u further down.
  IFirebaseService::Parameters nested{{"inner", 1}};
  Core::GetService<IFirebaseService>()->LogEvent("level_up", {{"flag", true},
                                                              {"count", std::int32_t{3}},
                                                              {"total", std::int64_t{5000000000}},
                                                              {"ratio", 0.5f},
                                                              {"precise", 0.25},
                                                              {"name", std::string("bus")},
                                                              {"literal", "text"},
                                                              {"nested", nested},
                                                              {"unsigned", 7u}});
  auto calls = analytics.cls->calls("logEvent");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(*calls[0].args[0].AsString(), "level_up");
  const engine::NativeBundle& bundle = *calls[0].args[1].AsBundle();
  // Nine parameters go in and two are refused, which leaves seven.
  EXPECT_EQ(bundle.size(), 7u);
  struct Case {
    const char* key;
    std::size_t kind;  // index in NativeBundle::Value: bool, int, long, float, double, string
  };
  // "literal" shares kind 5 with "name", because a const char* is put as a string as well.
  for (const Case& c : {Case{"flag", 0}, Case{"count", 1}, Case{"total", 2}, Case{"ratio", 3},
                        Case{"precise", 4}, Case{"name", 5}, Case{"literal", 5}}) {
    SCOPED_TRACE(c.key);
    ASSERT_NE(bundle.Get(c.key), nullptr);
    EXPECT_EQ(bundle.Get(c.key)->index(), c.kind);
  }
  EXPECT_EQ(bundle.Get("nested"), nullptr);
  EXPECT_EQ(bundle.Get("unsigned"), nullptr);
  EXPECT_TRUE(logs.Contains("parameter 'nested'"));
}

TEST_F(AnalyticsBridgeTest, LogEventOnceLogsOnceAcrossARestart) {
  {
    // The inner scope ends these fakes before the restart, so the second half counts its calls
    // from zero.
    FakeAnalytics analytics;
    FakeNativeClass::Register(AndroidFirebaseCrashlyticsService::kNativeClass)
        ->Answer("setCrashlyticsCollectionEnabled");
    ASSERT_TRUE(Start());
    auto service = Core::GetService<IFirebaseService>();
    service->LogEventOnce("first_open");
    service->LogEventOnce("first_open");
    EXPECT_EQ(analytics.cls->Count("logEvent"), 1);
  }
  // The service is built anew after this. If the next LogEventOnce still sends nothing, the mark
  // must have come from the stored settings and not from the old object.
  Restart();
  FakeAnalytics analytics;
  FakeNativeClass::Register(AndroidFirebaseCrashlyticsService::kNativeClass)
      ->Answer("setCrashlyticsCollectionEnabled");
  ASSERT_TRUE(Start());
  Core::GetService<IFirebaseService>()->LogEventOnce("first_open");
  EXPECT_EQ(analytics.cls->Count("logEvent"), 0);
}

TEST_F(AnalyticsBridgeTest, AnalyticsConsentSwitchesCollectionWhenDecided) {
  struct Case {
    const char* name;
    ConsentStatus atStart;
    int callsAtStart;
  };
  // An undecided consent must not touch the switch at all, hence no call for Unknown, while Denied
  // makes one call with false.
  const Case cases[] = {{"granted", ConsentStatus::Granted, 1},
                        {"denied", ConsentStatus::Denied, 1},
                        {"unknown", ConsentStatus::Unknown, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh start, because the status at start is read only while the services
    // initialise.
    Restart();
    FakeAnalytics analytics;
    auto crash = FakeNativeClass::Register(AndroidFirebaseCrashlyticsService::kNativeClass);
    crash->Answer("setCrashlyticsCollectionEnabled");
    // The consent service starts first and already knows the answer.
    Testing::FakeConsentService::StartWith(ConsentType::All, c.atStart);
    ASSERT_TRUE(Start());
    for (const char* m : {"setConsent", "setCrashlyticsCollectionEnabled"}) {
      auto fake = std::string(m) == "setConsent" ? analytics.cls : crash;
      SCOPED_TRACE(m);
      // The same expectations hold for both services, since each follows the analytics consent
      // with a follower of its own.
      ASSERT_EQ(fake->Count(m), c.callsAtStart);
      if (c.callsAtStart) {
        EXPECT_EQ(*fake->calls(m)[0].args[0].AsBool(), c.atStart == ConsentStatus::Granted);
      }
    }
    // Another consent type changes nothing; a decision of the analytics consent is applied once.
    consent().ChangeConsentStatus(ConsentType::Profiling, ConsentStatus::Granted);
    // The Profiling change was Granted, so a follower that ignored the consent type would show one
    // call more here.
    EXPECT_EQ(analytics.cls->Count("setConsent"), c.callsAtStart);
    // Chosen to differ from the starting status: Granted turns to Denied, while Denied and Unknown
    // turn to Granted.
    ConsentStatus next = c.atStart == ConsentStatus::Granted ? ConsentStatus::Denied : ConsentStatus::Granted;
    consent().ChangeConsentStatus(ConsentType::Analytics, next);
    for (auto& [fake, m] :
         {std::pair{analytics.cls, "setConsent"}, std::pair{crash, "setCrashlyticsCollectionEnabled"}}) {
      SCOPED_TRACE(m);
      auto calls = fake->calls(m);
      // One call more than at the start: two for the decided rows, one for Unknown. The last call
      // carries the new decision.
      ASSERT_EQ(calls.size(), static_cast<std::size_t>(c.callsAtStart + 1));
      EXPECT_EQ(*calls.back().args[0].AsBool(), next == ConsentStatus::Granted);
    }
  }
}

TEST_F(AnalyticsBridgeTest, AMissingNativeClassFailsTheServiceThroughTheCoreAndHoldsNoHandle) {
  Testing::LogCapture logs;
  // Taken before Start and with no fake class registered, so a handle left over from the failed
  // start would show as a difference.
  const auto before = engine::NativeBridge::Current().liveHandles();
  ASSERT_TRUE(Start());  // neither service is marked to fail the start-up
  EXPECT_FALSE(Core::GetService<IFirebaseService>()->IsInitialized());
  EXPECT_FALSE(Core::GetService<IFirebaseCrashlyticsService>()->IsInitialized());
  // The text names getInstance, the first call made on the class, as the place where the start
  // fails.
  EXPECT_TRUE(
      logs.Contains("no native class 'com.talvex.sdk.firebase.core.Analytics' (calling 'getInstance')"));
  EXPECT_EQ(engine::NativeBridge::Current().liveHandles(), before);
  // The failed start has reset class_, so Bound finds nothing and only logs.
  Core::GetService<IFirebaseService>()->LogEvent("ignored");  // warns, does not throw
  EXPECT_TRUE(logs.Contains("AndroidFirebaseService is not initialized; LogEvent is ignored."));
}

// ---- remote configuration --------------------------------------------------------------------

struct FakeRemoteConfig {
  std::shared_ptr<FakeNativeClass> cls =
      FakeNativeClass::Register(AndroidFirebaseRemoteConfigService::kNativeClass);
  std::shared_ptr<FakeNativeClass> instance =
      std::make_shared<FakeNativeClass>(AndroidFirebaseRemoteConfigService::kNativeClass);
  NativeValue::Proxy listener;
  // Read when getRemoteConfigs is called and not when the fake is built, so a test sets the list
  // before it lets the device answer.
  std::vector<NativeValue> entries;
  FakeRemoteConfig() {
    cls->Answer("getInstance", NativeValue(instance));
    instance->Answer("setEngineProxyListener", [this](const NativeArgs& a) {
      listener = a.Proxy(0);
      return NativeValue();
    });
    instance->Answer("initialize");
    instance->Answer("fetch");
    instance->Answer("getRemoteConfigs",
                     [this](const NativeArgs&) { return NativeValue(engine::MakeNativeList(entries)); });
  }
  void SetValues(std::vector<std::pair<std::string, std::string>> values) {
    // Each call describes the complete list of the next fetch; nothing carries over from the
    // previous one.
    entries.clear();
    for (auto& [k, v] : values)
      entries.emplace_back(engine::MakeNativeRecord("Entry", {{"key", k}, {"value", v}}));
  }
  // The device answers on a thread of its own.
  void Answer(const char* callback) {
    // Returns once the callback has been handed over. The service reacts only in the next Frame.
    std::thread([&] { listener->Callback(callback); }).join();
  }
};

class RemoteConfigThreads : public Testing::ServiceTest {
 protected:
  RemoteConfigThreads() { RegisterAndroidFirebaseRemoteConfigService(registry); }
};

// ctest-label: tsan
TEST_F(RemoteConfigThreads, InitialisesWith3600AndRaisesOnTheMainThread) {
  FakeRemoteConfig rc;
  ASSERT_TRUE(Start());
  auto service = Core::GetService<IFirebaseRemoteConfigService>();
  ASSERT_EQ(rc.instance->Count("initialize"), 1);
  EXPECT_EQ(*rc.instance->calls("initialize")[0].args[0].AsInt(), 3600);
  bool raisedOnMain = false;
  // Subscribed before the answer is given, since the event is raised once during the Frame below.
  service->FirebaseRemoteConfigInitializedSuccessful.Subscribe(
      [&] { raisedOnMain = engine::NativeBridge::Current().IsMainThread(); });
  rc.Answer("OnInitializeSucceeded");
  // The device's thread has answered, but the flag may change only on the main thread.
  EXPECT_FALSE(service->IsRemoteConfigInitialized());
  Frame();
  EXPECT_TRUE(service->IsRemoteConfigInitialized());
  EXPECT_TRUE(raisedOnMain);
}

// ctest-label: tsan
TEST_F(RemoteConfigThreads, AFetchReplacesTheWholeDictionaryAndAFailureKeepsIt) {
  FakeRemoteConfig rc;
  ASSERT_TRUE(Start());
  auto service = Core::GetService<IFirebaseRemoteConfigService>();
  int succeeded = 0, failed = 0;
  IFirebaseRemoteConfigService::Dictionary lastRaised;
  // Keeps a copy of what the event carried, to compare it with what RemoteConfig returns
  // afterwards.
  service->RemoteConfigLoadingSucceeded.Subscribe([&](const auto& d) {
    ++succeeded;
    lastRaised = d;
  });
  service->RemoteConfigLoadingFailed.Subscribe([&] { ++failed; });
  // Loaded means a non-empty dictionary, so it is false before the first fetch.
  EXPECT_FALSE(service->IsRemoteConfigLoaded());

  rc.SetValues({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  service->FetchRemoteConfig();
  rc.Answer("OnFetchSucceeded");
  Frame();
  // Overlaps the first list in c alone: a and b must vanish, c must change from 3 to 30 and d must
  // appear. A merge would leave four entries.
  rc.SetValues({{"c", "30"}, {"d", "4"}});
  service->FetchRemoteConfig();
  rc.Answer("OnFetchSucceeded");
  Frame();
  const IFirebaseRemoteConfigService::Dictionary two{{"c", "30"}, {"d", "4"}};
  EXPECT_EQ(service->RemoteConfig(), two);
  EXPECT_EQ(lastRaised, two);
  EXPECT_EQ(succeeded, 2);
  EXPECT_TRUE(service->IsRemoteConfigLoaded());
  // The fake only records fetch; the result comes from the separate Answer calls.
  EXPECT_EQ(rc.instance->Count("fetch"), 2);

  // No new fetch is needed here, because the failure callback alone raises the event and leaves
  // the values as they were.
  rc.Answer("OnFetchFailed");
  Frame();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(service->RemoteConfig(), two);
}

// ctest-label: tsan
TEST_F(RemoteConfigThreads, AListThatFailsPartWayIsReleasedAndKeepsThePreviousValues) {
  FakeRemoteConfig rc;
  ASSERT_TRUE(Start());
  auto service = Core::GetService<IFirebaseRemoteConfigService>();
  rc.SetValues({{"a", "1"}});
  // The success callback by itself makes the service read the list, so this sets up the previous
  // values without calling FetchRemoteConfig.
  rc.Answer("OnFetchSucceeded");
  Frame();
  ASSERT_EQ(service->RemoteConfig().size(), 1u);

  int failed = 0;
  service->RemoteConfigLoadingFailed.Subscribe([&] { ++failed; });
  // Taken after the start and one good read, so the handles the service rightly keeps are included
  // and only leaks of the failing reads would change it.
  const auto before = engine::NativeBridge::Current().liveHandles();
  struct Case {
    const char* name;
    std::vector<NativeValue> entries;
  };
  // In both cases the first entry is valid and the second fails, so the read stops with b=2
  // already collected. That partial result must not reach the service.
  const Case cases[] = {
      {"an entry without a value",
       {engine::MakeNativeRecord("Entry", {{"key", "b"}, {"value", "2"}}),
        engine::MakeNativeRecord("Entry", {{"key", "c"}})}},
      {"a key twice",
       {engine::MakeNativeRecord("Entry", {{"key", "b"}, {"value", "2"}}),
        engine::MakeNativeRecord("Entry", {{"key", "b"}, {"value", "3"}})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rc.entries = c.entries;
    rc.Answer("OnFetchSucceeded");
    Frame();
    // The list and the entry in hand were both live when the read threw, so an equal count shows
    // that unwinding released them.
    EXPECT_EQ(engine::NativeBridge::Current().liveHandles(), before);
    EXPECT_EQ(service->RemoteConfig(), (IFirebaseRemoteConfigService::Dictionary{{"a", "1"}}));
  }
  // One failed event for each of the two cases: the unreadable success is reported as a failure,
  // and only once.
  EXPECT_EQ(failed, 2);
}

}  // namespace
}  // namespace Quorvex::Firebase
