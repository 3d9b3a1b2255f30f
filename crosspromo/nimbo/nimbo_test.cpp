/*
 * Exercises the connector end to end: a local HTTP server plays the ad server, and the fixture's
 * frames drive the asynchronous work. Most cases set the consent and the server's replies, start
 * the connector, step frames until something observable happens, and then check the requests
 * received, the log lines and the ad units. Requests are recorded on the server's threads, so the
 * recording is shared under a mutex. The answer reader and the endpoint helper are also tested
 * directly, without a server. Consent and replies have to be set before the start, since
 * initialization acts on them at once.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "crosspromo/controllers.h"
#include "crosspromo/nimbo/nimbo_impression_target.h"
#include "crosspromo/nimbo/nimbo_records.h"
#include "crosspromo/nimbo/nimbo_waterfall_source.h"
#include "crosspromo/testing/cross_promo_test_fixture.h"
#include "engine/core/time.h"
#include "framework/core/core.h"
#include "framework/json/json.h"

namespace Quorvex::CrossPromo::Nimbo {
namespace {

using Privacy::ConsentStatus;
using Privacy::ConsentType;
using Quorvex::Testing::FakeConsentService;

constexpr const char* kZeros = "00000000-0000-0000-0000-000000000000";

// The connector against a real local server whose "api/queue" answers the given statuses in turn
// (the last one from then on) and records what it receives.
class ConnectorTest : public Testing::CrossPromoTest {
 protected:
  // Passing false leaves the consent service out, which ConnectorWithoutConsentTest uses.
  explicit ConnectorTest(bool withConsent = true) : CrossPromoTest(withConsent) {
    server.server().Post("/api/queue", [this](const httplib::Request& req, httplib::Response& res) {
      // Handlers run on the server's threads while the test body reads the same vectors.
      std::lock_guard lock(mutex);
      queueBodies.push_back(req.body);
      // The body was pushed already, so the size is the number of this request. With {500, 500,
      // 200} the first request uses index 0, the third index 2, and a fourth min(4, 3) - 1 = 2
      // again. An empty list means 200.
      int status = statuses.empty() ? 200 : statuses[std::min(queueBodies.size(), statuses.size()) - 1];
      res.status = status;
      if (status == 200) res.set_content(answer, "application/json");
      if (status == 400) res.set_content("missing app", "text/plain");
    });
    server.server().Post("/api/event", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      eventBodies.push_back(req.body);
      res.status = 200;
    });
    // Built here because the addresses inside the answer need the local server's address. Tests
    // replace it before starting.
    answer = Answer(2);
  }
  // `extra` is pasted after the first member, so it has to be empty or begin with a comma.
  static std::string NimboNode(const std::string& url, const std::string& extra = "") {
    return R"({"serviceUrl":")" + url + R"(")" + extra + "}";
  }
  // Configures a banner host page in every case, so the fallback to the server's own "banner.html"
  // is not what these tests see.
  bool StartConnector(const std::string& extra = "") {
    return Start(R"({"waterfallsSource":"Quorvex.CrossPromo.Nimbo.NimboWaterfallSource"})",
                 NimboNode(server.Url("/"),
                           R"(,"bannerHtmlContainer":")" + server.Url("/banner.html") + "\"" + extra));
  }
  // A queue answer with n creatives for each unit, their files on the local server.
  std::string Answer(int n) {
    // The impression address is left empty, and the creatives differ in app id and name but share
    // the asset addresses.
    auto element = [&](int i, const std::string& assets) {
      return R"({"app_id":"com.example.)" + std::to_string(i) + R"(","app_name":"App )" + std::to_string(i) +
             R"(","app_type":"game","click_url":")" + server.Url("/click") + R"(","impression_url":"",)" +
             R"("assets":)" + assets + "}";
    };
    // `full` serves both interstitial and rewarded, whose elements have the same shape.
    std::string banner, video, full;
    for (int i = 0; i < n; ++i) {
      const std::string sep = i ? "," : "";
      banner += sep + element(i, R"({"standard":")" + server.Url("/a.png") + R"(","ipad":")" +
                                     server.Url("/b.png") + R"("})");
      video += sep + element(i, R"({"video":")" + server.Url("/c.png") + R"("})");
      full += sep + element(i, R"({"html":")" + server.Url("/a.html") + R"(","video":")" +
                                   server.Url("/d.png") + R"("})");
    }
    // "app" repeats the application id the fixture reports; any other value would log the mismatch
    // warning.
    return R"({"app":"com.vantor.wendlow","ad_units":{"banner":[)" + banner + R"(],"video":[)" + video +
           R"(],"interstitial":[)" + full + R"(],"rewarded":[)" + full + "]}}";
  }
  // Takes the lock itself, and std::mutex is not recursive, so it must not be called while `mutex`
  // is held.
  int Queries() {
    std::lock_guard lock(mutex);
    return static_cast<int>(queueBodies.size());
  }
  // at() throws if that request has not arrived, so wait for it through Queries() first.
  std::unique_ptr<PropertyTree> QueueBody(int i) {
    std::lock_guard lock(mutex);
    return Serialization::Json::GetPropertyTreeFromJson(queueBodies.at(i));
  }

  std::mutex mutex;
  std::vector<std::string> queueBodies, eventBodies;
  std::vector<int> statuses;
  std::string answer;
};

// Denial still leads to a query, but with the default identifier and without asking the
// advertisements service.
TEST_F(ConnectorTest, ConsentDeniedAsksOnceWithTheZeroIdentifierAndNoLookup) {
  FakeConsentService::StartWith(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  ASSERT_TRUE(StartConnector());
  ASSERT_TRUE(FramesUntil([&] { return service().IsAdAvailable(AdUnit::Interstitial); }));
  // Extra frames give a mistaken second query the chance to show up.
  Frame(5);
  EXPECT_EQ(Queries(), 1);
  EXPECT_EQ(pendingLookups(), 0);
  auto body = QueueBody(0);
  EXPECT_EQ(body->GetProperty("idfa")->Value(), kZeros);
  EXPECT_EQ(body->GetProperty("app_id")->Value(), "com.vantor.wendlow");
  auto units = body->GetPropertyTree("ad_units");
  ASSERT_NE(units, nullptr);
  std::vector<std::string> names;
  // The JSON array of strings is read back as a tree whose elements are unnamed properties; their
  // order is the order BuildQueuePayload pushed them.
  for (const auto& [key, value] : units->Properties()) names.emplace_back(value->Value());
  EXPECT_EQ(names, (std::vector<std::string>{"banner", "video", "interstitial", "rewarded"}));
  for (AdUnit unit : {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Rewarded}) {
    SCOPED_TRACE(ToString(unit));
    EXPECT_TRUE(FramesUntil([&] { return service().IsAdAvailable(unit); }));
  }
  // The connector puts its creatives in the placement "default", hence the queue name.
  auto element = service().bannerController().FindQueue("default")->At(0);
  EXPECT_EQ(element->remoteHostAssetUrl, server.Url("/banner.html"));
  EXPECT_EQ(element->remoteContentAssetUrl, server.Url("/a.png")) << "the standard banner";
}

// With the status unknown, the connector subscribes to consent changes and sends nothing until the
// advertising identifier is decided.
TEST_F(ConnectorTest, UnknownConsentWaitsForTheDecisionThenLooksUpAndAsksOnce) {
  ASSERT_TRUE(StartConnector());
  Frame(10);
  EXPECT_EQ(Queries(), 0);
  EXPECT_EQ(pendingLookups(), 0);
  // OnConsentStatusChanged returns early for other types and stays subscribed, so the next change
  // is still heard.
  consent().ChangeConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
  Frame(3);
  EXPECT_EQ(Queries(), 0) << "another consent type changes nothing";
  consent().ChangeConsentStatus(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);
  Frame();
  EXPECT_GE(pendingLookups(), 1);
  AnswerAdvertising("11111111-2222-4333-8444-555555555555");
  ASSERT_TRUE(FramesUntil([&] { return Queries() == 1; }));
  // The subscription ended with the decision; these frames would reveal a second query.
  Frame(10);
  EXPECT_EQ(Queries(), 1);
  EXPECT_EQ(QueueBody(0)->GetProperty("idfa")->Value(), "11111111-2222-4333-8444-555555555555");
}

// Covers the retry loop: two failures, two waits, then a normal answer.
TEST_F(ConnectorTest, ServerErrorsAreRetriedThreeSecondsApartThenTheAnswerIsProcessed) {
  statuses = {500, 500, 200};
  FakeConsentService::StartWith(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  ASSERT_TRUE(StartConnector());
  // The unscaled time of the frame in which each attempt reached the server.
  std::vector<double> seen;
  // Bounded at 600 frames so that a missing retry fails the size check below instead of hanging.
  for (int frame = 0; frame < 60 * 10 && seen.size() < 3; ++frame) {
    Frame();
    // A loop rather than a single push keeps `seen` in step with the count even if two requests
    // were noticed in one frame.
    while (static_cast<int>(seen.size()) < Queries())
      seen.push_back(static_cast<float>(engine::Time::realtimeSinceStartup));
  }
  ASSERT_EQ(seen.size(), 3u);
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The wait may not be shorter than 3 seconds; the extra 0.1 allows for frame steps and the
    // request's own time.
    EXPECT_GE(seen[i] - seen[i - 1], 3.0);
    EXPECT_LE(seen[i] - seen[i - 1], 3.1);
  }
  ASSERT_TRUE(FramesUntil([&] { return service().IsAdAvailable(AdUnit::Interstitial); }));
  // One line per failed attempt, so the two 500 replies give two; the third attempt succeeds.
  EXPECT_EQ(logs.CountContaining("Http return code: 500. Waiting 3 seconds to retry."), 2);
  EXPECT_EQ(logs.CountContaining("on attempt 3 of 3"), 1);
}

// A 400 and a 204 stop after one request, while a 503 uses up all three attempts. In no case do
// the units receive creatives.
TEST_F(ConnectorTest, AnswersThatEndTheQuery) {
  struct Case {
    int status;
    std::string line;
    int attempts;
  };
  for (const Case& c : {
           Case{400, "[nimbo] Bad Request. No retry attempts will be made.\nRequest sent:{", 1},
           Case{204, "[nimbo] queue request was successful, but no content is available for this app.", 1},
           Case{503, "[nimbo] Could not fetch queue data after 3 failed attempts.", 3},
       }) {
    SCOPED_TRACE(c.status);
    {
      // The reply index is derived from queueBodies.size(), so the bodies of the previous case
      // have to be cleared along with setting the new status.
      std::lock_guard lock(mutex);
      queueBodies.clear();
      statuses = {c.status};
    }
    logs.Clear();
    FakeConsentService::StartWith(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
    ASSERT_TRUE(StartConnector());
    // Ten seconds cover the two 3-second waits of the 503 case and would expose an unwanted retry
    // in the others.
    for (int i = 0; i < 10; ++i) AdvanceSeconds(1);
    EXPECT_EQ(Queries(), c.attempts);
    EXPECT_TRUE(logs.Contains(c.line));
    if (c.status == 400) {
      EXPECT_TRUE(logs.Contains("\nResponse received:missing app"));
    }
    for (AdUnit unit : {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded})
      EXPECT_FALSE(service().GetAdUnitController(unit)->IsAvailable());
    // Shuts the core down so that the next case starts the connector afresh.
    Core::Deinitialize(true, {});
  }
}

// The server address is valid here, so the query is stopped by BuildQueuePayload, which finds the
// four unit switches off.
TEST_F(ConnectorTest, NoUnitEnabledMeansNoRequestAndOneWarning) {
  FakeConsentService::StartWith(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  ASSERT_TRUE(StartConnector(
      R"(,"queryForBanners":false,"queryForEmbeddedSquare":false,"queryForInterstitials":false,"queryForRewarded":false)"));
  Frame(10);
  EXPECT_EQ(Queries(), 0);
  EXPECT_EQ(logs.CountContaining("[nimbo] There's no ad unit for which 'Use' is marked as 'true'"), 1);
}

// 728 is above the 700 threshold, so the "ipad" address is chosen. The size is set before the
// start because it is read when the answer is processed.
TEST_F(ConnectorTest, AWideBannerGetsTheTabletAsset) {
  BannerController::SetSupportedBannerSize({728, 90});
  FakeConsentService::StartWith(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  ASSERT_TRUE(StartConnector());
  ASSERT_TRUE(FramesUntil([&] { return service().bannerController().FindQueue("default") != nullptr; }));
  auto element = service().bannerController().FindQueue("default")->At(0);
  EXPECT_EQ(element->remoteContentAssetUrl, server.Url("/b.png"));
  EXPECT_EQ(element->creationId, server.Url("/b.png"));
}

// The body is 4194304 + 16 characters plus the JSON around them, beyond what the request agrees to
// receive.
TEST_F(ConnectorTest, AnOversizedAnswerIsCutOffAndRefusedOnce) {
  answer = R"({"app":")" + std::string(kMaxQueueAnswerBytes + 16, 'x') + R"("})";
  FakeConsentService::StartWith(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  ASSERT_TRUE(StartConnector());
  ASSERT_TRUE(
      FramesUntil([&] { return logs.Contains("[nimbo] Refused the queue answer: it is larger than"); }));
  // Longer than the 3-second retry wait, so a retry would raise the count.
  for (int i = 0; i < 5; ++i) AdvanceSeconds(1);
  EXPECT_EQ(Queries(), 1);
  EXPECT_FALSE(service().interstitialController().IsAvailable());
}

// A successful status with unreadable content ends the query: the server did answer, so the retry
// loop is left.
TEST_F(ConnectorTest, AnUntrustedAnswerThatIsRefusedLeavesTheUnitsEmpty) {
  answer = "<html>not json</html>";
  FakeConsentService::StartWith(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  ASSERT_TRUE(StartConnector());
  ASSERT_TRUE(FramesUntil([&] { return logs.Contains("[nimbo] Refused the queue answer"); }));
  Frame(5);
  EXPECT_EQ(Queries(), 1) << "a refused answer is not asked for again";
  EXPECT_FALSE(service().interstitialController().IsAvailable());
}

// Calls ReadQueueAnswer directly. `problem` in a case is a fragment to look for, checked when the
// answer should be refused.
TEST(QueueAnswer, UntrustedAnswersAreRefusedOrReadWithDefaults) {
  // Makes n minimal interstitials, for testing both sides of the element limit.
  auto many = [](std::size_t n) {
    std::string list;
    for (std::size_t i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"app_id":"x"})";
    return R"({"app":"a","ad_units":{"interstitial":[)" + list + "]}}";
  };
  struct Case {
    std::string name;
    std::string body;
    bool read;
    std::string problem;
  };
  // The "too large" body is all spaces, so it also proves that size is checked before blankness;
  // the other order would report "null". The 1001 and 1000 element cases sit on either side of the
  // limit.
  for (const Case& c : {
           Case{"not JSON", "<html>", false, "not"},
           Case{"null", "null", false, "null"},
           Case{"an array", "[1,2]", false, "not a JSON object"},
           Case{"too large", std::string(kMaxQueueAnswerBytes + 1, ' '), false, "larger than"},
           Case{"nested too deep", R"({"ad_units":)" + std::string(600, '[') + std::string(600, ']') + "}",
                false, "not readable JSON"},
           Case{"too many elements", many(kMaxElementsPerUnit + 1), false,
                "more than 1000 elements for interstitial"},
           Case{"as many as allowed", many(kMaxElementsPerUnit), true, ""},
           Case{"wrong member types",
                R"({"app":5,"ad_units":{"interstitial":[{"app_id":7,"assets":"x"}],"banner":3}})", true, ""},
       }) {
    SCOPED_TRACE(c.name);
    QueueAnswer a = ReadQueueAnswer(c.body);
    EXPECT_EQ(a.response.has_value(), c.read) << a.problem;
    if (!c.read) {
      EXPECT_NE(a.problem.find(c.problem), std::string::npos) << a.problem;
    }
  }
  // Mistyped members do not refuse the answer. Numbers become text, and the creative whose assets
  // are a string is kept.
  QueueAnswer typed = ReadQueueAnswer(R"({"app":5,"ad_units":{"interstitial":[{"app_id":7,"assets":"x"}]}})");
  ASSERT_TRUE(typed.response);
  EXPECT_EQ(typed.response->appId, "5");
  ASSERT_EQ(typed.response->queueAdUnits.interstitials.size(), 1u);
  EXPECT_EQ(typed.response->queueAdUnits.interstitials[0].appId, "7");
}

// Checks the target on its own by calling ExecuteImpression, without showing an ad.
TEST_F(ConnectorTest, TheImpressionTargetReportsOnlyWhatNoOtherAddressTracksAndWhatConsentAllows) {
  FakeConsentService::StartWith(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  ASSERT_TRUE(StartConnector());
  // Borrowed from the service, which owns the target.
  NimboImpressionTarget* target = nullptr;
  for (auto& t : service().impressionTargets())
    if (auto* n = dynamic_cast<NimboImpressionTarget*>(t.get())) target = n;
  ASSERT_NE(target, nullptr);
  DisplayedAdInfo info;
  info.placementIdentifier = "default";
  info.promotedAppId = "com.example.a";
  info.promotedAppName = "App a";
  info.creationId = server.Url("/d.png");
  struct Case {
    std::string name;
    std::string impressionUrl;
    ConsentStatus analytics;
    bool handled;
  };
  // The event bodies are not cleared between cases, so the one that reports has to stay last: the
  // expected totals are 0, 0 and 1.
  for (const Case& c :
       {Case{"own impression address", server.Url("/impression"), ConsentStatus::Granted, false},
        Case{"analytics denied", "", ConsentStatus::Denied, false},
        Case{"reported", "", ConsentStatus::Granted, true}}) {
    SCOPED_TRACE(c.name);
    consent().SetConsentStatus(ConsentType::Analytics, c.analytics);
    info.impressionTrackingUrl = c.impressionUrl;
    auto result = target->ExecuteImpression(AdUnit::Interstitial, info);
    // Frames have to run for the task to complete; the result is read only afterwards.
    ASSERT_TRUE(FramesUntil([&] { return result.IsCompleted(); }));
    EXPECT_EQ(result.Result(), c.handled);
    std::lock_guard lock(mutex);
    EXPECT_EQ(eventBodies.size(), c.handled ? 1u : 0u);
  }
  auto event = Serialization::Json::GetPropertyTreeFromJson(eventBodies.at(0));
  EXPECT_EQ(event->GetProperty("event_type")->Value(), "display");
  EXPECT_EQ(event->GetProperty("placement_name")->Value(), "interstitial");
  EXPECT_EQ(event->GetProperty("promoted_app_id")->Value(), "com.example.a");
  EXPECT_EQ(event->GetProperty("asset")->Value(), server.Url("/d.png"));
  EXPECT_EQ(event->GetProperty("tracking_idfa")->Value(), kZeros) << "the identifier's consent is denied";
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(eventBodies.at(0).rfind(R"({"event_type":)", 0), 0u) << "own members before the base's";
}

// TEST_F default-constructs its fixture, so leaving out the consent service takes a class of its
// own.
class ConnectorWithoutConsentTest : public ConnectorTest {
 protected:
  ConnectorWithoutConsentTest() : ConnectorTest(false) {}
};

// Without a consent service there is no decision to wait for, so the lookup starts during
// initialization.
TEST_F(ConnectorWithoutConsentTest, WithoutAConsentServiceItWarnsLooksUpAndAsks) {
  ASSERT_TRUE(StartConnector());
  EXPECT_TRUE(logs.Contains("[nimbo] Consent Service implementation is not available in project."));
  ASSERT_TRUE(FramesUntil([&] { return pendingLookups() > 0; }));
  AnswerAdvertising("abc");
  ASSERT_TRUE(FramesUntil([&] { return Queries() == 1; }));
  EXPECT_EQ(QueueBody(0)->GetProperty("idfa")->Value(), "abc");
}

// The path and query of the configured address are dropped and the scheme is lowercased; an
// address that is not http or https gives an empty string. The upgrade reports true for the change
// it makes and false when run again.
TEST(NimboConfig, EndpointsAndTheDevelopmentAddressUpgrade) {
  EXPECT_EQ(EndpointAddress("http://127.0.0.1:9/base/path?q=1", "api/queue"), "http://127.0.0.1:9/api/queue");
  EXPECT_EQ(EndpointAddress("HTTPS://h", "api/event"), "https://h/api/event");
  EXPECT_EQ(EndpointAddress("file:///x", "api/queue"), "");
  EXPECT_EQ(EndpointAddress("", "api/queue"), "");
  NimboConfigNode node;
  node.serviceUrl = NimboConfigNode::kPlainDevelopmentServiceUrl;
  EXPECT_TRUE(node.UpgradeVersion());
  EXPECT_EQ(node.serviceUrl, NimboConfigNode::kDevelopmentServiceUrl);
  EXPECT_FALSE(node.UpgradeVersion());
}

}  // namespace
}  // namespace Quorvex::CrossPromo::Nimbo
