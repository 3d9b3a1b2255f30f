// The facade's smaller parts: the configuration property list, the device region, store
// detection, the installed-app checks, the Wi-Fi settings, the version table and the choice of
// provider by store.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/app/application.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/fake_native.h"
#include "sdk/android_utils.h"
#include "sdk/device_region_mechanism.h"
#include "sdk/mediation/app_lovin_provider.h"
#include "sdk/mediation/huawei_ads_service.h"
#include "sdk/testing/zeph_test.h"
#include "sdk/whitelist_mechanism.h"
#include "sdk/zeph_configuration.h"
#include "sdk/zeph_core_modules.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph {
namespace {

using engine::NativeValue;
using engine::testing::FakeNativeClass;

// Wraps a body in the XML property-list header and root element, so each test writes just the part
// it is about.
std::string Plist(const std::string& body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" + body + "</plist>";
}

// One dictionary holds one value of each kind under test. The string "TRUE" and the boolean true
// stay different texts, "TRUE" and "True", which matters to code that compares them exactly.
TEST(ZephConfiguration, ReadsEveryValueThroughItsTextForm) {
  auto config = ZephConfiguration::Parse(Plist(R"(<dict>
      <key>text</key><string>TRUE</string>
      <key>number</key><integer>42</integer>
      <key>negative</key><integer>-3</integer>
      <key>real</key><real>0.5</real>
      <key>yes</key><true/>
      <key>no</key><false/>
      <key>list</key><array><string>a</string></array>
      <key>empty</key><string></string>
    </dict>)"));
  ASSERT_TRUE(config.has_value());
  struct Case {
    const char* key;
    const char* text;
  };
  for (Case c :
       {Case{"text", "TRUE"}, Case{"number", "42"}, Case{"negative", "-3"}, Case{"real", "0.5"},
        Case{"yes", "True"}, Case{"no", "False"}, Case{"list", ""}, Case{"empty", ""}, Case{"absent", ""}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(config->Text(c.key), c.text);
  }
  // Text gives empty text for both keys, so Has is what tells an empty value from a missing one.
  EXPECT_TRUE(config->Has("empty"));
  EXPECT_FALSE(config->Has("absent"));
}

TEST(ZephConfiguration, RefusesWhatIsNotADictionary) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The header and the opening plist tag take 59 characters, so the "cut short" case, cut at 60,
  // ends right after the "<" of the dict tag. The two root cases are well-formed lists, refused
  // for the type of their root alone.
  const Case cases[] = {
      {"empty", ""},
      {"not a property list", "key = value"},
      {"root array", Plist("<array><string>a</string></array>")},
      {"root string", Plist("<string>a</string>")},
      {"cut short", Plist("<dict><key>a</key><string>b</string>").substr(0, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ZephConfiguration::Parse(c.bytes).has_value());
  }
}

class ShippedConfiguration : public engine::testing::EngineTest {};

// Loads the real resource through the engine fixture, with no override. A key dropped from the
// shipped list fails here instead of reading as empty text at run time.
TEST_F(ShippedConfiguration, HoldsEveryKeyTheSdkReads) {
  auto config = ZephConfiguration::Load();
  ASSERT_TRUE(config.has_value());
  for (const char* key :
       {"Zeph_MidCore", "initialize_after_remote_config", "wait_for_deeplink", "deeplink_wait_time",
        "manual_interstitial_caching", "Facebook_appId", "AppsFlyer_appId", "AppsFlyer_devKey", "appId",
        "AppLovin_id", "applovin_video_id", "applovin_interstitial_id", "applovin_banner_id", "FORCE_HMS"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(config->Has(key));
  }
  // These three are passed on to the social and attribution SDKs at start-up, so being present is
  // not enough: they must also have text.
  for (const char* required : {"Facebook_appId", "AppsFlyer_appId", "AppsFlyer_devKey"}) {
    SCOPED_TRACE(required);
    EXPECT_FALSE(config->Text(required).empty());
  }
}

TEST(DeviceRegion, ThreeLetterCodesBecomeTwoLetterOnes) {
  struct Case {
    const char* code;
    const char* region;
  };
  // SCG to CS and MAC to MO show that the code is looked up, not cut to its first two letters.
  // Case does not matter. Unknown codes, empty text and texts of another length give "US", even
  // "DE", which already has two letters.
  for (Case c : {Case{"DEU", "DE"}, Case{"deu", "DE"}, Case{"Gbr", "GB"}, Case{"SCG", "CS"},
                 Case{"MAC", "MO"}, Case{"ZWE", "ZW"}, Case{"AFG", "AF"}, Case{"XYZ", "US"}, Case{"", "US"},
                 Case{"DE", "US"}, Case{"DEUX", "US"}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DeviceRegionMechanism::ToTwoLetterCode(c.code), c.region);
  }
}

class ZephDeviceTest : public engine::testing::EngineTest {
 protected:
  // The framework's device-utility object with the given answers.
  void DeviceUtilities(const std::string& country, bool hmsOnly) {
    // The instance is what the fake class's getInstance returns, so code under test reaches these
    // answers by the same two steps as on a device.
    auto shared = std::make_shared<engine::NativeInstance>("com.quorvex.nativeutilities.DeviceUtilities");
    shared->AddMethod("getISOCountry", [country](const engine::NativeArgs&) { return NativeValue(country); });
    // The counter lives in the fixture, so a test can tell a remembered answer from a repeated
    // question.
    shared->AddMethod("IsHmsOnly", [this, hmsOnly](const engine::NativeArgs&) {
      ++hmsQuestions;
      return NativeValue(hmsOnly);
    });
    utilities = FakeNativeClass::Register("com.quorvex.nativeutilities.DeviceUtilities");
    utilities->Answer("getInstance", NativeValue(shared));
  }
  // The current activity whose package manager knows `installed`.
  void Activity(std::vector<std::string> installed) {
    packageManager = std::make_shared<FakeNativeClass>("android.content.pm.PackageManager");
    // A known package gives an intent record and any other gives a null value. HasApp has to turn
    // that difference into true or false.
    packageManager->Answer("getLaunchIntentForPackage", [installed](const engine::NativeArgs& args) {
      for (const auto& app : installed)
        if (app == args.String(0)) return NativeValue(engine::MakeNativeRecord("android.content.Intent", {}));
      return NativeValue();
    });
    activity = std::make_shared<FakeNativeClass>("android.app.Activity");
    activity->Answer("getPackageManager",
                     NativeValue(std::shared_ptr<engine::NativeInstance>(packageManager)));
    // The activity is published as a static constant of the player class, which is where
    // ShowWifiSettings looks for it.
    auto player = FakeNativeClass::Register("com.wendlow.engine.Player");
    player->AddConstant("currentActivity", NativeValue(std::shared_ptr<engine::NativeInstance>(activity)));
  }

  std::shared_ptr<FakeNativeClass> utilities;
  std::shared_ptr<FakeNativeClass> packageManager;
  std::shared_ptr<FakeNativeClass> activity;
  int hmsQuestions = 0;
};

// The same component is asked before and after the utility object exists. The second answer shows
// that the "US" fallback is not remembered.
TEST_F(ZephDeviceTest, RegionComesFromTheDeviceUtilityObject) {
  auto& region = Create("DeviceRegionMechanism").AddComponent<DeviceRegionMechanism>();
  EXPECT_EQ(region.GetDeviceRegion(), "US");  // no device-utility object at all
  DeviceUtilities("deu", false);
  EXPECT_EQ(region.GetDeviceRegion(), "DE");
}

TEST_F(ZephDeviceTest, StorefrontFollowsTheApplicationIdentifier) {
  struct Case {
    const char* id;
    AndroidUtils::Storefront store;
  };
  // The rule these cases fix is a case-sensitive ".huawei" at the very end. "com.huawei.wendlow"
  // has it in the middle and "com.vantor.wendlow.Huawei" differs in case, so both count as the
  // Google store.
  for (Case c : {Case{"com.vantor.wendlow.huawei", AndroidUtils::Storefront::HuaweiAppGallery},
                 Case{"com.vantor.wendlow", AndroidUtils::Storefront::GooglePlayStore},
                 Case{"com.huawei.wendlow", AndroidUtils::Storefront::GooglePlayStore},
                 Case{"com.vantor.wendlow.Huawei", AndroidUtils::Storefront::GooglePlayStore},
                 Case{".huawei", AndroidUtils::Storefront::HuaweiAppGallery}}) {
    SCOPED_TRACE(c.id);
    engine::Application::SetIdentifier(c.id);
    EXPECT_EQ(AndroidUtils::GetCurrentStorefront(), c.store);
  }
}

TEST_F(ZephDeviceTest, StoreServicesOnlyIsAskedOnceAndCanBeForced) {
  DeviceUtilities("USA", false);
  EXPECT_FALSE(AndroidUtils::IsHmsOnly());
  EXPECT_FALSE(AndroidUtils::IsHmsOnly());
  // Two calls but one question: the answer is kept, even though it was false.
  EXPECT_EQ(hmsQuestions, 1);

  Restart();  // a new run asks again
  // The answer is now true, so the check below fails if the false of the first run outlives the
  // restart.
  DeviceUtilities("USA", true);
  EXPECT_TRUE(AndroidUtils::IsHmsOnly());
}

TEST_F(ZephDeviceTest, WhitelistAsksThePackageManager) {
  Activity({"com.facebook.lite", "com.example.game"});
  auto& whitelist = Create("WhitelistMechanism").AddComponent<WhitelistMechanism>();
  EXPECT_EQ(WhitelistMechanism::instance, &whitelist);
  EXPECT_TRUE(whitelist.HasApp("com.example.game"));
  EXPECT_FALSE(whitelist.HasApp("com.example.other"));
  // Counted from here because the two HasApp calls above may already have reached the package
  // manager.
  int before = packageManager->Count("getLaunchIntentForPackage");
  EXPECT_TRUE(whitelist.IsFbInstalled());
  // orca, mlite, then lite answers: katana is never asked.
  auto asked = packageManager->calls("getLaunchIntentForPackage");
  // An ASSERT, because the lines below read the last recorded call and need it to exist.
  ASSERT_EQ(asked.size(), static_cast<std::size_t>(before + 3));
  ASSERT_NE(asked.back().args.at(0).AsString(), nullptr);
  EXPECT_EQ(*asked.back().args.at(0).AsString(), "com.facebook.lite");
}

TEST_F(ZephDeviceTest, WhitelistWithoutAnActivityFindsNothing) {
  // Activity() is not called in this test, so no current activity is published. The checks must
  // then answer false and not throw.
  auto& whitelist = Create("WhitelistMechanism").AddComponent<WhitelistMechanism>();
  EXPECT_FALSE(whitelist.HasApp("com.facebook.katana"));
  EXPECT_FALSE(whitelist.IsFbInstalled());
}

TEST_F(ZephDeviceTest, WifiSettingsStartTheSystemActivityAndReleaseEveryHandle) {
  Activity({});
  auto intent = FakeNativeClass::Register("android.content.Intent");
  // The fake constructor keeps its first argument as the action, standing in for the Android
  // constructor that takes an action text.
  intent->Answer("<init>", [](const engine::NativeArgs& args) {
    return NativeValue(engine::MakeNativeRecord("android.content.Intent", {{"action", args.String(0)}}));
  });
  activity->Answer("startActivity");
  // Taken after the fakes are set up, so handles held by the fixture do not count. Both the normal
  // and the throwing call must come back to this number.
  std::int64_t handles = engine::NativeBridge::Current().liveHandles();
  ZephSDK::ShowWifiSettings();
  ASSERT_EQ(intent->Count("<init>"), 1);
  EXPECT_EQ(*intent->calls("<init>").front().args.at(0).AsString(), "android.settings.WIFI_SETTINGS");
  EXPECT_EQ(activity->Count("startActivity"), 1);
  EXPECT_EQ(engine::NativeBridge::Current().liveHandles(), handles);

  // Replaces the earlier answer with one that throws, which makes ShowWifiSettings leave while it
  // still holds its class and object handles. The exception must reach the caller and the handles
  // must still be released.
  activity->Answer("startActivity", [](const engine::NativeArgs&) -> NativeValue {
    throw std::runtime_error("no settings screen");
  });
  EXPECT_THROW(ZephSDK::ShowWifiSettings(), std::exception);
  EXPECT_EQ(engine::NativeBridge::Current().liveHandles(), handles);
}

TEST(ZephCoreModules, TheVersionTableInItsOrder) {
  const auto& modules = ZephCoreModules::Modules();
  ASSERT_EQ(modules.size(), 33u);
  EXPECT_EQ(modules.front(), (std::pair<std::string, std::string>{"logger", "2.3.9.0/beta"}));
  // Index 14 is the fifteenth row. Checking one in the middle catches a reordering that the first
  // and last rows would not show.
  EXPECT_EQ(modules[14].first, "decoreator_cross_promotion");
  EXPECT_EQ(modules.back(), (std::pair<std::string, std::string>{"Application Identifier", "com.Wendlow"}));
  EXPECT_EQ(ZephCoreModules::Version("Bundle Version"), "0.6");
  EXPECT_EQ(ZephCoreModules::Version("nothing"), "");
  EXPECT_STREQ(ZephSDKVersion::Version, "1.35.0 - ZIREV");
}

class ZephProviderChoice : public Testing::ZephTest {};

// Runs the whole start-up once per store, from consent to the finished provider, and then checks
// which provider type was made and what InitAds gave it.
TEST_F(ZephProviderChoice, TheStoreChoosesTheProvider) {
  struct Case {
    const char* id;
    bool alternative;
  };
  for (Case c : {Case{"com.vantor.wendlow.huawei", true}, Case{"com.vantor.wendlow", false}}) {
    SCOPED_TRACE(c.id);
    // The SDK instance and its completion flag are process-wide, so without a restart the second
    // case would find the provider of the first.
    RestartProgram();
    engine::Application::SetIdentifier(c.id);
    // Must come before Instance(), because the SDK reads its configuration once, while it is being
    // created.
    Configure({{"manual_interstitial_caching", "TRUE"}});
    ZephSDK* sdk = ZephSDK::Instance();
    // Deciding the analytics consent lets attribution start, and the ad provider waits for
    // attribution. Granting the privacy policy is what makes the provider's consent flag true
    // below.
    Decide(ConsentType::PrivacyPolicy | ConsentType::Analytics, ConsentStatus::Granted);
    // The provider is created after an end-of-frame wait, so it does not exist until frames have
    // run.
    Frame(2);
    ASSERT_TRUE(ZephSDK::InitializationComplete());
    IAdsProvider* provider = sdk->adsProvider();
    ASSERT_NE(provider, nullptr);
    if (c.alternative) {
      auto* huawei = dynamic_cast<HuaweiAdsService*>(provider);
      ASSERT_NE(huawei, nullptr);
      // 0.5 seconds is the load delay that CreateProvider passes to the alternative provider.
      EXPECT_FLOAT_EQ(huawei->interstitialLoadDelay, 0.5f);
      EXPECT_FLOAT_EQ(huawei->videoLoadDelay, 0.5f);
      EXPECT_TRUE(huawei->hasConsent);
    } else {
      auto* mediation = dynamic_cast<AppLovinProvider*>(provider);
      ASSERT_NE(mediation, nullptr);
      EXPECT_EQ(mediation->gameObject().name(), "AppLovinProvider");
      EXPECT_EQ(&mediation->transform().parent()->gameObject(), &sdk->gameObject());
      EXPECT_TRUE(mediation->consent);
      // "TRUE" for manual caching reaches Initialize negated, as false.
      EXPECT_FALSE(mediation->autoInterstitialCaching);  // manual caching
    }
  }
}

}  // namespace
}  // namespace Talvex::Zeph
