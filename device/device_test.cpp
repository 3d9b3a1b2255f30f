/*
 * Exercises an installed device the way a game reaches it: by Java class name, through the
 * engine's native classes, objects and listener proxies. A test loads the default configuration,
 * changes the settings it is about and installs the result before asking for anything. Lookups and
 * fetches are answered later, so a test registers a Recorder, runs frames and only then reads what
 * was collected. Advertising answers come on another thread, which is why the frame number is
 * mirrored into an atomic that the recorder can copy. State kept between runs is checked by
 * restarting, deleting the state file or planting a broken one.
 */
#include "device/device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/resources.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/native/native_object.h"
#include "engine/native/native_proxy.h"
#include "engine/testing/engine_test.h"

namespace device {
namespace {

using ::testing::HasSubstr;

constexpr const char* kAdvertisements = "com.quorvex.advertisements.NativeAdvertisements";
constexpr const char* kAdvertisementsListener = "com.quorvex.advertisements.EngineProxyListener";
constexpr const char* kRemoteConfig = "com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
constexpr const char* kRemoteConfigListener = "com.talvex.sdk.firebaseremoteconfig.EngineProxyListener";

// "xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx" in lower-case hexadecimal.
bool IsUuid4(const std::string& s) {
  // 32 hexadecimal digits and 4 dashes make 36; the fixed size also keeps the indexes 14 and 19
  // below in range.
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Comparing the two conditions rejects both a missing dash and one in the wrong place.
    if (dash != (s[i] == '-')) return false;
    if (!dash && !((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return false;
  }
  // Index 14 opens the third group, just after the dash at 13, and holds the version; index 19
  // opens the fourth, after the dash at 18, and holds the variant.
  return s[14] == '4' && std::string("89ab").find(s[19]) != std::string::npos;
}

// One call received by a listener, with the thread it came on and the mirrored frame number at
// that moment.
struct Answer {
  std::string method;
  std::vector<engine::NativeValue> args;
  std::thread::id thread;
  std::int64_t frame;
};

// The frame number as the main thread last saw it, readable by the device's worker (the engine's
// clock itself is main thread only).
std::atomic<std::int64_t> observedFrame{0};
// Must sit on an object in the scene: without its Update the mirror stays at 0 and Answer::frame
// means nothing.
struct FrameMirror : engine::Behaviour {
  void Update() override { observedFrame = engine::Time::frameCount; }
};

// A listener that records what it is told and where.
struct Recorder {
  std::shared_ptr<engine::NativeProxy> proxy;
  // Appended on whichever thread calls the proxy, with no lock of its own, so tests read it only
  // after Frame has returned.
  std::vector<Answer> answers;
  Recorder(const char* interfaceName, std::initializer_list<const char*> methods) {
    proxy = engine::NativeProxy::Create(interfaceName);
    // The handlers capture this, so a Recorder has to stay where it was built and outlive the
    // calls made to it. The name is kept as a bare pointer until an answer copies it, which string
    // literals allow.
    for (const char* m : methods)
      proxy->On(m, [this, m](const engine::NativeArgs& args) {
        answers.push_back({m, args.values(), std::this_thread::get_id(), observedFrame.load()});
      });
  }
};

class DeviceWorkerTest : public engine::testing::EngineTest {
 protected:
  DeviceWorkerTest() { Create("frame mirror").AddComponent<FrameMirror>(); }
  // Returned by value, so a test can alter its copy without touching the next one.
  DeviceConfig Defaults() {
    return LoadDeviceConfig(DeviceConfigFilesFor("", engine::Resources::Root(), "")).config;
  }
  // Sets the listener before asking, then runs 60 frames, one second at 1/60 s each, for the
  // answer to arrive. Returns the first argument of the latest answer.
  std::string AdvertisingLookup(Recorder& listener) {
    engine::NativeObject ads =
        engine::NativeClass(kAdvertisements).CallStatic<engine::NativeObject>("getInstance");
    ads.Call("setEngineProxyListener", listener.proxy);
    ads.Call("determineAdvertisingInfo");
    Frame(60);
    // An empty result can mean no answer or an answer with an empty identifier; a caller that
    // cares checks the number of answers too.
    if (listener.answers.empty()) return "";
    return *listener.answers.back().args[0].AsString();
  }
};

// ctest-label: tsan
TEST_F(DeviceWorkerTest, AnswersComeFromTheWorkerInTheFrameTheirUnscaledDelayFalls) {
  DeviceConfig config = Defaults();
  // Half a second is 30 frames of 1/60 s, so frame 29 (about 0.483 s) is still too early and frame
  // 30 is due.
  config.answerSeconds = 0.5;
  Install(config);
  Recorder listener(kAdvertisementsListener, {"onAdvertisingIdentifierStatusReceived"});
  engine::NativeObject ads =
      engine::NativeClass(kAdvertisements).CallStatic<engine::NativeObject>("getInstance");
  ads.Call("setEngineProxyListener", listener.proxy);
  ads.Call("determineAdvertisingInfo");
  engine::Time::timeScale = 0;  // a paused game does not stop the device
  Frame(29);
  EXPECT_TRUE(listener.answers.empty());
  Frame(1);  // 30 frames of 1/60 s: the delay falls in this frame, which waits for the answer
  ASSERT_EQ(listener.answers.size(), 1u);
  const Answer& a = listener.answers[0];
  // The proxy is called on the device's worker, not on the thread running the test, so real
  // listeners must not assume the main thread.
  EXPECT_NE(a.thread, std::this_thread::get_id());
  EXPECT_EQ(a.frame, 30);
  ASSERT_EQ(a.args.size(), 3u);
  EXPECT_TRUE(IsUuid4(*a.args[0].AsString())) << *a.args[0].AsString();
  // The second argument is the error text, empty on success; the third is the limit-tracking flag.
  EXPECT_EQ(*a.args[1].AsString(), "");
  EXPECT_FALSE(*a.args[2].AsBool());
  // An answer that was delivered must also leave the pending count.
  EXPECT_EQ(Current()->pendingAnswers(), 0u);
}

// ctest-label: tsan
TEST_F(DeviceWorkerTest, TheMadeIdentifierIsKeptAndTheSameForTheSameSeed) {
  Install(Defaults());
  Recorder first(kAdvertisementsListener, {"onAdvertisingIdentifierStatusReceived"});
  const std::string id = AdvertisingLookup(first);
  ASSERT_FALSE(id.empty());
  Restart();  // kept in <data>/device/state.json
  Install(Defaults());
  Recorder again(kAdvertisementsListener, {"onAdvertisingIdentifierStatusReceived"});
  // The second run has to find the identifier written by the first.
  EXPECT_EQ(AdvertisingLookup(again), id);
  Restart();  // a fresh device, the same seed: the same draw
  // Without the file nothing can be read back, so an equal identifier can only come from repeating
  // the draw.
  std::filesystem::remove(dataDir() / "device" / "state.json");
  Install(Defaults());
  Recorder fresh(kAdvertisementsListener, {"onAdvertisingIdentifierStatusReceived"});
  EXPECT_EQ(AdvertisingLookup(fresh), id);
}

// ctest-label: tsan
TEST_F(DeviceWorkerTest, OverlappingLookupsEachAnswerTheListenerOfTheirCall) {
  Install(Defaults());
  Recorder a(kAdvertisementsListener, {"onAdvertisingIdentifierStatusReceived"});
  Recorder b(kAdvertisementsListener, {"onAdvertisingIdentifierStatusReceived"});
  engine::NativeObject ads =
      engine::NativeClass(kAdvertisements).CallStatic<engine::NativeObject>("getInstance");
  // No frame runs between the two lookups. The listener belongs to the call: were it looked up
  // when the answer falls due, a would get 0 answers and b 2 instead of one each.
  ads.Call("setEngineProxyListener", a.proxy);
  ads.Call("determineAdvertisingInfo");
  ads.Call("setEngineProxyListener", b.proxy);
  ads.Call("determineAdvertisingInfo");
  Frame(60);
  EXPECT_EQ(a.answers.size(), 1u);
  EXPECT_EQ(b.answers.size(), 1u);
}

// ctest-label: tsan
TEST_F(DeviceWorkerTest, AdvertisingAnswerFollowsTheDeviceSettings) {
  // The expected identifier, whether an error text comes with it, and the limit-tracking flag.
  struct Case {
    const char* name;
    std::function<void(DeviceConfig&)> set;
    const char* id;
    bool error;
    bool limited;
  };
  const Case cases[] = {
      {"configured", [](DeviceConfig& c) { c.advertisingId = "fixed-id"; }, "fixed-id", false, false},
      {"limit ad tracking", [](DeviceConfig& c) { c.limitAdTracking = true; },
       "00000000-0000-0000-0000-000000000000", false, true},
      {"store services only", [](DeviceConfig& c) { c.storeServicesOnly = true; }, "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the defaults in each round, so one case's setting does not leak into the next.
    DeviceConfig config = Defaults();
    c.set(config);
    Install(config);
    Recorder listener(kAdvertisementsListener, {"onAdvertisingIdentifierStatusReceived"});
    EXPECT_EQ(AdvertisingLookup(listener), c.id);
    // Tells the empty identifier of the last case from no answer at all, since AdvertisingLookup
    // returns an empty string for both.
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_EQ(listener.answers[0].args[1].AsString()->empty(), !c.error);
    EXPECT_EQ(*listener.answers[0].args[2].AsBool(), c.limited);
  }
}

// ctest-label: tsan
TEST_F(DeviceWorkerTest, RemoteConfigurationInitialisesFetchesAndLists) {
  DeviceConfig config = Defaults();
  // Given out of alphabetical order on purpose: the checks on entries 0 and 1 below would fail if
  // the list were sorted by key.
  config.remoteConfig.values = {{"b", "2"}, {"a", "1"}};
  config.remoteConfig.fetchSeconds = 1;
  Install(config);
  Recorder listener(kRemoteConfigListener, {"OnInitializeSucceeded", "OnFetchSucceeded", "OnFetchFailed"});
  engine::NativeObject rc =
      engine::NativeClass(kRemoteConfig).CallStatic<engine::NativeObject>("getInstance");
  rc.Call("setEngineProxyListener", listener.proxy);
  rc.Call("initialize", 3600);
  // Initialising alone exposes no values; they appear once a fetch has succeeded.
  EXPECT_EQ(rc.Call<engine::NativeObject>("getRemoteConfigs").Call<int>("size"), 0);
  rc.Call("fetch");
  Frame(60);
  // Exactly two answers, in this order, also rules out OnFetchFailed, which the recorder listens
  // for as well.
  ASSERT_EQ(listener.answers.size(), 2u);
  EXPECT_EQ(listener.answers[0].method, "OnInitializeSucceeded");
  EXPECT_EQ(listener.answers[1].method, "OnFetchSucceeded");
  engine::NativeObject list = rc.Call<engine::NativeObject>("getRemoteConfigs");
  ASSERT_EQ(list.Call<int>("size"), 2);
  EXPECT_EQ(list.Call<engine::NativeObject>("get", 0).Get<std::string>("key"), "b");
  EXPECT_EQ(list.Call<engine::NativeObject>("get", 1).Get<std::string>("value"), "1");

  // The values stay configured, so the failure comes from this switch and not from an empty
  // configuration.
  config.remoteConfig.fail = true;
  Install(config);
  Recorder failing(kRemoteConfigListener, {"OnFetchSucceeded", "OnFetchFailed"});
  engine::NativeObject rc2 =
      engine::NativeClass(kRemoteConfig).CallStatic<engine::NativeObject>("getInstance");
  rc2.Call("setEngineProxyListener", failing.proxy);
  // Called without initialize, so the one recorded answer has to be the outcome of the fetch.
  rc2.Call("fetch");
  Frame(60);
  ASSERT_EQ(failing.answers.size(), 1u);
  EXPECT_EQ(failing.answers[0].method, "OnFetchFailed");
}

// ctest-label: tsan
TEST_F(DeviceWorkerTest, LocaleCountryAndInstalledApps) {
  struct Case {
    const char* locale;
    bool isNull;
    const char* language;
    const char* country;
  };
  // Both separators are covered: "pt-BR" is cut at index 2 into "pt" and "BR". "fr" has none, so
  // it is all language with an empty country, and an empty locale gives a null object.
  const Case cases[] = {{"en_US", false, "en", "US"},
                        {"fr", false, "fr", ""},
                        {"pt-BR", false, "pt", "BR"},
                        {"", true, "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    DeviceConfig config = Defaults();
    config.locale = c.locale;
    Install(config);
    engine::NativeObject locale =
        engine::NativeClass("java.util.Locale").CallStatic<engine::NativeObject>("getDefault");
    // Stops the test on a mismatch, because the calls below need a real object.
    ASSERT_EQ(locale.IsNull(), c.isNull);
    if (c.isNull) continue;
    EXPECT_EQ(locale.Call<std::string>("getLanguage"), c.language);
    EXPECT_EQ(locale.Call<std::string>("getCountry"), c.country);
  }

  DeviceConfig config = Defaults();
  config.countryIso3 = "DEU";
  config.installedApps = {"com.facebook.katana"};
  Install(config);
  engine::NativeObject utilities = engine::NativeClass("com.quorvex.nativeutilities.DeviceUtilities")
                                       .CallStatic<engine::NativeObject>("getInstance");
  EXPECT_EQ(utilities.Call<std::string>("getISOCountry"), "DEU");
  EXPECT_FALSE(utilities.Call<bool>("IsHmsOnly"));
  engine::NativeObject packages = engine::NativeClass("com.wendlow.engine.Player")
                                      .GetStatic<engine::NativeObject>("currentActivity")
                                      .Call<engine::NativeObject>("getPackageManager");
  // An app in installedApps has a launch intent; one that is not listed gets null, which is how a
  // program tells them apart.
  EXPECT_FALSE(
      packages.Call<engine::NativeObject>("getLaunchIntentForPackage", "com.facebook.katana").IsNull());
  EXPECT_TRUE(packages.Call<engine::NativeObject>("getLaunchIntentForPackage", "com.facebook.orca").IsNull());
}

// ctest-label: tsan
TEST_F(DeviceWorkerTest, DamagedStateIsKeptAsideAndTheDeviceStartsAfresh) {
  std::filesystem::create_directories(dataDir() / "device");
  // The object is never closed, so it cannot be parsed. The directory must exist first, as a
  // stream does not create it, and the temporary stream closes the file at the end of the
  // statement, before Install reads it.
  std::ofstream(dataDir() / "device" / "state.json") << "{\"advertising_id\": 5";
  Install(Defaults());
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "device" / "state.json.damaged-1"));
  EXPECT_TRUE(log().Contains("is damaged"));
  Recorder listener(kAdvertisementsListener, {"onAdvertisingIdentifierStatusReceived"});
  // Damage must not stop the device: a new identifier is made and answered.
  EXPECT_FALSE(AdvertisingLookup(listener).empty());
}

}  // namespace
}  // namespace device
