/*
 * Drives the provider with a fake attribution SDK that records its calls and a recording analytics
 * service, and counts how often ReceivedConversionData is raised. Answers come in both ways, as
 * messages to the object's name and as direct method calls. The timeout tests run frames until the
 * ten-second limit is passed and check that an earlier answer silences it.
 */
#include "sdk/analytics/apps_flyer_provider.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/native/native_message.h"
#include "engine/settings/stored_settings.h"
#include "framework/testing/service_test_fixture.h"
#include "sdk/testing/fake_outside_sdks.h"
#include "sdk/testing/recording_analytics.h"

namespace Talvex::Zeph {
namespace {

using Testing::FakeAttributionSdk;
using Testing::RecordingAnalytics;

class AppsFlyerProviderTest : public Quorvex::Testing::ServiceTest {
 protected:
  AppsFlyerProviderTest() {
    Testing::RegisterRecordingAnalytics(registry);
    EXPECT_TRUE(Start());
    attribution = FakeAttributionSdk::Install();
    // The object's name matters: Initialize passes it to the SDK, and SendMessage finds the
    // provider by it.
    provider = &Create("AppsFlyerProvider").AddComponent<AppsFlyerProvider>();
    provider->ReceivedConversionData.Subscribe([this] { ++received; });
  }
  RecordingAnalytics& analytics() { return *Quorvex::Core::GetService<RecordingAnalytics>(); }
  std::string AdSource() {
    // The default tells a key that was never written from one that holds an empty text.
    return engine::StoredSettings::GetString(AppsFlyerProvider::kAdSourceKey, "<unset>");
  }

  std::shared_ptr<FakeAttributionSdk> attribution;
  AppsFlyerProvider* provider = nullptr;
  int received = 0;
};

TEST_F(AppsFlyerProviderTest, InitializeStartsTheSdkWithTheKeysAndTheAppInstanceId) {
  for (std::string instanceId : {"", "a1b2"}) {
    SCOPED_TRACE(instanceId);
    attribution->calls.clear();
    analytics().SetAppInstanceId(instanceId);
    provider->Initialize("app-id", "dev-key");
    // The whole call list is compared, so the order is tested too: a customer id belongs between
    // the init and the start, and an empty one leaves no call at all.
    std::vector<std::string> expected{"initSdk(dev-key,app-id,AppsFlyerProvider)"};
    if (!instanceId.empty()) expected.push_back("setCustomerUserId(" + instanceId + ")");
    expected.push_back("startSdk");
    EXPECT_EQ(attribution->calls, expected);
  }
  EXPECT_TRUE(log().Contains("START APPS FLYER INITIALIZE "));
  EXPECT_TRUE(log().Contains("END APPS FLYER INITIALIZE "));
}

TEST_F(AppsFlyerProviderTest, ConversionDataSetsTheNetworkAndTheStoredSource) {
  struct Case {
    const char* name;
    const char* data;
    const char* adNetwork;  // "<unset>": not set
    const char* adSource;
    const char* campaign;
  };
  // A null source counts as a missing one and gives "organic", and the status is compared with its
  // capitals. The campaign does not depend on the status. Text that is not JSON sets nothing, yet
  // it still counts as received.
  const Case cases[] = {
      {"organic", R"({"af_status":"Organic"})", "organic", "organic", "<unset>"},
      {"non-organic", R"({"af_status":"Non-organic","media_source":"fbads","campaign":"spring"})", "fbads",
       "fbads", "spring"},
      {"non-organic without a source", R"({"af_status":"Non-organic"})", "organic", "organic", "<unset>"},
      {"non-organic with a null source", R"({"af_status":"Non-organic","media_source":null})", "organic",
       "organic", "<unset>"},
      {"another status", R"({"af_status":"non-organic","media_source":"x"})", "organic", "organic",
       "<unset>"},
      {"no status", R"({"media_source":"x","campaign":"c"})", "<unset>", "<unset>", "c"},
      {"not JSON", "af_status=Organic", "<unset>", "<unset>", "<unset>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the properties and the stored key survive from one row to the next, and a leftover
    // value would spoil the rows that expect "<unset>".
    analytics().userProperties.clear();
    engine::StoredSettings::DeleteKey(AppsFlyerProvider::kAdSourceKey);
    received = 0;
    log().Clear();
    // The attribution SDK's answer is a message to the provider's object, by name.
    engine::SendMessage("AppsFlyerProvider", "onConversionDataSuccess", c.data);
    Frame();
    EXPECT_EQ(analytics().UserProperty("ad_network"), c.adNetwork);
    EXPECT_EQ(AdSource(), c.adSource);
    EXPECT_EQ(analytics().UserProperty("campaign"), c.campaign);
    EXPECT_EQ(received, 1);
    EXPECT_TRUE(provider->HasConversionData());
    // Compared in both directions: the warning must appear for the broken row and stay away for
    // the others.
    EXPECT_EQ(log().Contains("AppsFlyerProvider :: onConversionDataSuccess :: "),
              std::string(c.name) == "not JSON");
  }
}

TEST_F(AppsFlyerProviderTest, NoAnswerWithinTenSecondsIsAFailureAndLateDataStillCounts) {
  provider->Initialize("app-id", "dev-key");
  engine::Time::timeScale = 0;  // the timeout runs in real time
  // At 60 frames a second this is about 594 frames or 9.9 s, just short of the limit. The 12
  // frames that follow add 0.2 s and carry it past 10 s.
  for (int i = 0; i < 9.9 * 60; ++i) Frame();
  EXPECT_EQ(received, 0);
  EXPECT_FALSE(provider->HasConversionData());
  Frame(12);
  EXPECT_EQ(received, 1);
  EXPECT_TRUE(provider->HasConversionData());
  EXPECT_EQ(analytics().UserProperty("ad_network"), "unknown");
  // The time scale is static, so it is put back for the tests that run after this one.
  engine::Time::timeScale = 1;

  provider->onConversionDataSuccess(R"({"af_status":"Organic"})");
  // The event comes a second time, because late data is handled in full and replaces the "unknown"
  // of the timeout.
  EXPECT_EQ(received, 2);
  EXPECT_EQ(analytics().UserProperty("ad_network"), "organic");
}

TEST_F(AppsFlyerProviderTest, AnswerBeforeTheTimeoutLeavesItSilent) {
  provider->Initialize("app-id", "dev-key");
  AdvanceSeconds(3);
  provider->onConversionDataFail("no network");
  EXPECT_EQ(received, 1);
  EXPECT_EQ(analytics().UserProperty("ad_network"), "unknown");
  // 3 s and 10 s make 13 s since Initialize, so the timeout has woken by now; a count that stays
  // at 1 shows that it found the flag set.
  AdvanceSeconds(10);
  EXPECT_EQ(received, 1);
}

TEST_F(AppsFlyerProviderTest, OtherCallbacksAreLoggedByName) {
  provider->onAppOpenAttribution(R"({"link":"x"})");
  provider->onInviteLinkGenerated("https://invite");
  provider->onOpenStoreLinkGenerated("market://x");
  EXPECT_TRUE(log().Contains(R"(onAppOpenAttribution: {"link":"x"})"));
  EXPECT_TRUE(log().Contains("onInviteLinkGenerated: https://invite"));
  EXPECT_TRUE(log().Contains("onOpenStoreLinkGenerated: market://x"));
  provider->AttributeAndOpenStore("com.other", "promo", {});
  provider->SetUninstallToken("tok");
  // The list holds only the two forwarded calls, so the link callbacks made none, and forwarding
  // works without Initialize.
  EXPECT_EQ(attribution->calls, (std::vector<std::string>{"attributeAndOpenStore(com.other,promo)",
                                                          "updateServerUninstallToken(tok)"}));
  // None of these callbacks concerns conversion data, so a waiting start must not be released by
  // them.
  EXPECT_EQ(received, 0);
}

}  // namespace
}  // namespace Talvex::Zeph
