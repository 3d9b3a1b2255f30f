// The SDK's own remote-configuration component: its native object, the values read back, the JSON
// answers, the flags and events, and devices with only the Huawei store's services.

#include "sdk/firebase_remote_config.h"

#include <gtest/gtest.h>

#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"
#include "engine/native/native_message.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/fake_native.h"

namespace Talvex::Zeph {
namespace {

using engine::NativeValue;
using engine::testing::FakeNativeClass;

// Counts each of the four events and supplies a fake native object. A test that wants the native
// path calls Native() before Initialize(), since that is when the component looks up the class.
class FirebaseRemoteConfigTest : public engine::testing::EngineTest {
 protected:
  // The events are static, so they can be subscribed to before a component exists.
  FirebaseRemoteConfigTest() {
    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent.Subscribe([this] { ++successes; });
    FirebaseRemoteConfig::FirebaseRemoteConfigForceFetchedSuccessfulEvent.Subscribe([this] { ++forced; });
    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent.Subscribe([this] { ++failures; });
    FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent.Subscribe([this] { ++initialized; });
  }

  // The object's name matters: it is what the component passes to setMessageReceiver and what
  // SendMessage addresses.
  FirebaseRemoteConfig& Make() { return Create("FirebaseRemoteConfig").AddComponent<FirebaseRemoteConfig>(); }

  // The native remote-configuration object, answering getRemoteConfigs with `entries`.
  void Native(std::vector<std::pair<std::string, std::string>> entries) {
    object =
        std::make_shared<FakeNativeClass>("com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig");
    object->Answer("setMessageReceiver").Answer("initialize").Answer("fetch");
    // The list is built from the member `entries` at the time of the call, so a test can assign
    // new entries between two fetches and the next read sees them.
    object->Answer("getRemoteConfigs", [this](const engine::NativeArgs&) {
      std::vector<NativeValue> list;
      for (const auto& [key, value] : this->entries)
        list.emplace_back(engine::MakeNativeRecord("com.talvex.sdk.firebaseremoteconfig.RemoteConfigEntry",
                                                   {{"key", key}, {"value", value}}));
      return NativeValue(engine::MakeNativeList(std::move(list)));
    });
    // The parameter hides the member of the same name, hence the explicit this.
    this->entries = std::move(entries);
    cls = FakeNativeClass::Register(FirebaseRemoteConfig::kNativeClass);
    // getInstance hands out `object`, so static calls are counted on `cls` and instance calls on
    // `object`.
    cls->Answer("getInstance", NativeValue(std::shared_ptr<engine::NativeInstance>(object)));
  }

  std::shared_ptr<FakeNativeClass> cls;
  std::shared_ptr<FakeNativeClass> object;
  std::vector<std::pair<std::string, std::string>> entries;
  int successes = 0, forced = 0, failures = 0, initialized = 0;
};

// A missing component and a component without values give the same empty answer, and creating a
// component changes neither flag.
TEST_F(FirebaseRemoteConfigTest, NothingBeforeAFetch) {
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("k"), "");  // nothing registered
  Make();
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("k"), "");
  EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigReady());
  EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigFetched());
}

// Follows a whole run: start, test mode, fetch, the success message and then a forced fetch with
// other values.
TEST_F(FirebaseRemoteConfigTest, InitialisesTheNativeObjectAndReadsItsValues) {
  Native({{"NimboBannerInterval", "3"}, {"TESTER_GUI_ON", "TRUE"}});
  FirebaseRemoteConfig& config = Make();
  FirebaseRemoteConfig::Initialize();
  EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigInitialized);
  ASSERT_EQ(object->Count("initialize"), 1);
  // 3600 is kFetchIntervalSeconds as passed by Initialize(). The second call, from TestMode(),
  // passes 0, which is why the later check looks at the last recorded call.
  EXPECT_EQ(*object->calls("initialize").front().args.at(0).AsInt(), 3600);
  EXPECT_EQ(*object->calls("setMessageReceiver").front().args.at(0).AsString(), "FirebaseRemoteConfig");
  FirebaseRemoteConfig::TestMode();
  EXPECT_EQ(*object->calls("initialize").back().args.at(0).AsInt(), 0);

  // The native side answers by messages to the component's object.
  engine::SendMessage("FirebaseRemoteConfig", "OnInitializeSucceeded", "");
  // Reaches the fake only because Initialize() has already stored the native object.
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  EXPECT_EQ(object->Count("fetch"), 1);
  engine::SendMessage("FirebaseRemoteConfig", "OnFetchSucceeded", "");
  Frame();
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("NimboBannerInterval"), "3");
  EXPECT_EQ(config.remoteConfigs().size(), 2u);
  EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigReady());

  // The new answer lacks TESTER_GUI_ON. The handler is called directly here, so no frame has to
  // pass before the checks.
  entries = {{"NimboBannerInterval", "4"}};
  config.OnForceFetchSucceeded();
  EXPECT_EQ(forced, 1);
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("TESTER_GUI_ON"), "");  // refilled, not merged
}

TEST_F(FirebaseRemoteConfigTest, AHalfReadAnswerKeepsTheValues) {
  Native({{"a", "1"}});
  FirebaseRemoteConfig& config = Make();
  FirebaseRemoteConfig::Initialize();
  config.OnFetchSucceeded();
  ASSERT_EQ(FirebaseRemoteConfig::GetValueForKey("a"), "1");
  // Taken after a good read, so the handles the component keeps for itself are already part of the
  // number.
  std::int64_t handles = engine::NativeBridge::Current().liveHandles();

  // The first two entries are read into the temporary map before the third repeats "a" and throws.
  // So "a" must still be "1", not "2", and "b" must not appear.
  entries = {{"a", "2"}, {"b", "x"}, {"a", "3"}};  // a key twice
  config.OnFetchSucceeded();
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("a"), "1");
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("b"), "");
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(successes, 1);
  // The list and entry handles opened before the exception must have been released while it
  // unwound.
  EXPECT_EQ(engine::NativeBridge::Current().liveHandles(), handles);
}

// Needs no native object, because ConfigJsonReceiver takes the values from the message text.
TEST_F(FirebaseRemoteConfigTest, JsonAnswers) {
  FirebaseRemoteConfig& config = Make();
  config.ConfigJsonReceiver(R"({"text":"x","number":5,"real":0.25,"flag":true,"nested":{"k":[1,2]}})");
  EXPECT_EQ(successes, 1);
  struct Case {
    const char* key;
    const char* value;
  };
  // Each value comes back as text, including the number and the flag; the nested object is
  // returned as compact JSON.
  for (Case c : {Case{"text", "x"}, Case{"number", "5"}, Case{"real", "0.25"}, Case{"flag", "true"},
                 Case{"nested", R"({"k":[1,2]})"}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey(c.key), c.value);
  }

  config.ConfigJsonReceiver("");  // success, values kept
  EXPECT_EQ(successes, 2);
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("text"), "x");

  // The first text cannot be parsed and the second parses to an array. Each raises the fail event
  // once and leaves the map alone, which gives two failures and still two successes.
  for (const char* bad : {"{not json", "[1,2]"}) {
    SCOPED_TRACE(bad);
    config.ConfigJsonReceiver(bad);
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("text"), "x");
  }
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(successes, 2);

  config.ConfigJsonReceiver(R"({"other":"y"})");  // replaces the map
  EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("text"), "");
}

// Three different handlers share one failure path, so the fail event is raised three times.
// ConfigInitialized ignores its text and raises only the initialised event.
TEST_F(FirebaseRemoteConfigTest, FailuresMarkTheFetchEndedButNotReady) {
  FirebaseRemoteConfig& config = Make();
  config.OnInitializeFailed();
  EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigFetched());
  EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigReady());
  config.OnFetchFailed();
  config.ConfigLoadFailed("whatever");
  EXPECT_EQ(failures, 3);
  config.ConfigInitialized("ignored");
  EXPECT_EQ(initialized, 1);
}

// No fake class is registered, so Initialize() stops at the existence check and logs the class
// name.
TEST_F(FirebaseRemoteConfigTest, AMissingNativeClassIsLogged) {
  Make();
  FirebaseRemoteConfig::Initialize();
  EXPECT_TRUE(
      log().Contains("Firebase Remote Config failed to load "
                     "com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig class"));
}

// The device utility has to be registered before Initialize(), because AndroidUtils::IsHmsOnly
// keeps its first answer.
TEST_F(FirebaseRemoteConfigTest, StoreServicesOnlyDevicesMakeNoNativeCall) {
  auto shared = std::make_shared<engine::NativeInstance>("com.quorvex.nativeutilities.DeviceUtilities");
  shared->AddMethod("IsHmsOnly", [](const engine::NativeArgs&) { return NativeValue(true); });
  FakeNativeClass::Register("com.quorvex.nativeutilities.DeviceUtilities")
      ->Answer("getInstance", NativeValue(shared));
  Native({{"a", "1"}});
  Make();
  FirebaseRemoteConfig::Initialize();
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  // Zero calls on the class shows that the start ends before the native object is requested, not
  // merely before it is initialised.
  EXPECT_EQ(cls->Count("getInstance"), 0);
  EXPECT_EQ(object->calls().size(), 0u);
}

}  // namespace
}  // namespace Talvex::Zeph
