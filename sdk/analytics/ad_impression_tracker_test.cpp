/*
 * Runs the tracker against a recording analytics service and the stored settings, checking the
 * lifetime sum, its saved text and the milestone events together. The fixture's Begin starts a run
 * and loads the stored revenue; a test that calls Restart and then Begin gets a new tracker whose
 * sum comes back from storage while its floor index starts at 0. Amounts are chosen around the
 * floors 0.1, 0.2 and 0.3 so that each step crosses a known number of them.
 */
#include "sdk/analytics/ad_impression_tracker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/settings/stored_settings.h"
#include "framework/testing/service_test_fixture.h"
#include "sdk/conversion_reporter.h"
#include "sdk/testing/recording_analytics.h"

namespace Talvex::Zeph {
namespace {

using Testing::RecordingAnalytics;

class AdImpressionTrackerTest : public Quorvex::Testing::ServiceTest {
 protected:
  AdImpressionTrackerTest() { Begin(); }
  // A run of the program: the analytics service and a fresh tracker with the stored revenue.
  void Begin() {
    Testing::RegisterRecordingAnalytics(registry);
    EXPECT_TRUE(Start());
    tracker = &Create("AdImpressionTracker").AddComponent<AdImpressionTracker>();
    // The tracker does not load by itself: without this call a second run would count from 0 and
    // its next save would overwrite the stored sum.
    tracker->GetLifetimeRevenue();
  }
  // Keeps log order and drops events without the milestone prefix; rfind from position 0 matches
  // only at the start of a name.
  std::vector<std::string> Milestones() {
    std::vector<std::string> out;
    for (const auto& name : Quorvex::Core::GetService<RecordingAnalytics>()->Names())
      if (name.rfind("ad_revenue_over_", 0) == 0) out.push_back(name);
    return out;
  }
  // Replaced by each Begin, so use it only for the current run.
  AdImpressionTracker* tracker = nullptr;
};

TEST(AdImpressionTrackerFloors, EventNamesUseTheInvariantTextWithUnderscores) {
  EXPECT_EQ(AdImpressionTracker::FloorEventName(0.1), "ad_revenue_over_0_1");
  EXPECT_EQ(AdImpressionTracker::FloorEventName(0.5), "ad_revenue_over_0_5");
  EXPECT_EQ(AdImpressionTracker::FloorEventName(1), "ad_revenue_over_1");
  EXPECT_EQ(AdImpressionTracker::FloorEventName(2), "ad_revenue_over_2");
}

// 0.05 stays under every floor; the sum 0.35 then passes 0.1, 0.2 and 0.3 in one loop, leaving the
// index at 3, the 0.4 floor.
TEST_F(AdImpressionTrackerTest, OneImpressionPassingThreeFloorsLogsThemInOrder) {
  tracker->IncreaseLifetimeRevenue(0.05);
  EXPECT_TRUE(Milestones().empty());
  tracker->IncreaseLifetimeRevenue(0.30);
  EXPECT_EQ(Milestones(),
            (std::vector<std::string>{"ad_revenue_over_0_1", "ad_revenue_over_0_2", "ad_revenue_over_0_3"}));
  EXPECT_EQ(tracker->actualFloor, 3);
  EXPECT_EQ(engine::StoredSettings::GetString(AdImpressionTracker::kLifetimeRevenueKey), "0.35");
}

TEST_F(AdImpressionTrackerTest, ExactlyAFloorIsNotPastIt) {
  tracker->IncreaseLifetimeRevenue(0.1);
  EXPECT_TRUE(Milestones().empty());
  // The floor test is a strict greater-than, so this tiny amount is enough to move the sum past
  // 0.1.
  tracker->IncreaseLifetimeRevenue(1e-9);
  EXPECT_EQ(Milestones(), std::vector<std::string>{"ad_revenue_over_0_1"});
}

// No revenue skips the addition but still reaches the save, which writes "0".
TEST_F(AdImpressionTrackerTest, AnImpressionWithoutRevenueStillSavesAndAdvancesNothing) {
  tracker->TrackImpression({}, "AppLovinMAX", std::nullopt);
  EXPECT_EQ(tracker->lifetimeRevenue, 0);
  EXPECT_EQ(engine::StoredSettings::GetString(AdImpressionTracker::kLifetimeRevenueKey), "0");
}

TEST_F(AdImpressionTrackerTest, RevenueSurvivesARestartAndMilestonesStaySingle) {
  tracker->TrackImpression({}, "AppLovinMAX", 0.25);
  Restart();
  Begin();
  EXPECT_DOUBLE_EQ(tracker->lifetimeRevenue, 0.25);
  EXPECT_EQ(tracker->actualFloor, 0);
  // The first impression of the run walks the floors again; each milestone was already logged.
  tracker->TrackImpression({}, "AppLovinMAX", 0.01);
  // 0.25 + 0.01 = 0.26 walks past 0.1 and 0.2 again, but LogEventOnce holds both back; the next
  // 0.05 gives 0.31 and logs only the 0.3 floor.
  EXPECT_EQ(tracker->actualFloor, 2);
  EXPECT_TRUE(Milestones().empty());
  tracker->TrackImpression({}, "AppLovinMAX", 0.05);
  EXPECT_EQ(Milestones(), std::vector<std::string>{"ad_revenue_over_0_3"});
}

TEST_F(AdImpressionTrackerTest, AStoredRevenueThatIsNoAmountCountsAsZero) {
  struct Case {
    const char* stored;
    double expected;
  };
  // Blanks are trimmed and commas dropped, so " 1,234.5 " reads as 1234.5. "0.3.1" fails because
  // parsing stops at the second point, and "1e400" because it overflows a double. "(3)" and "-0.5"
  // do parse, as -3 and -0.5, and are refused for being negative.
  const Case cases[] = {
      {"0.35", 0.35}, {" 1,234.5 ", 1234.5}, {"+2", 2},   {"1E-05", 1e-05}, {"", 0},
      {"abc", 0},     {"0.3.1", 0},          {"NaN", 0},  {"nan", 0},       {"Infinity", 0},
      {"inf", 0},     {"-inf", 0},           {"-0.5", 0}, {"(3)", 0},       {"1e400", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::StoredSettings::SetString(AdImpressionTracker::kLifetimeRevenueKey, c.stored);
    tracker->GetLifetimeRevenue();
    EXPECT_DOUBLE_EQ(tracker->lifetimeRevenue, c.expected);
    EXPECT_TRUE(std::isfinite(tracker->lifetimeRevenue));
  }
  // After a damaged value the next impression stores a sound one, and the floors work again.
  engine::StoredSettings::SetString(AdImpressionTracker::kLifetimeRevenueKey, "NaN");
  tracker->GetLifetimeRevenue();
  // Loading changes the sum only, never the floor index.
  tracker->actualFloor = 0;
  tracker->IncreaseLifetimeRevenue(0.15);
  EXPECT_EQ(engine::StoredSettings::GetString(AdImpressionTracker::kLifetimeRevenueKey), "0.15");
  EXPECT_EQ(Milestones(), std::vector<std::string>{"ad_revenue_over_0_1"});
}

TEST_F(AdImpressionTrackerTest, AnImpressionRevenueThatIsNoAmountIsNotCounted) {
  tracker->IncreaseLifetimeRevenue(0.05);
  const double bads[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, -0.5};
  for (double bad : bads) {
    SCOPED_TRACE(bad);
    // Each bad amount is discarded before the addition, yet the unchanged sum is still saved, so
    // the stored text stays "0.05".
    tracker->TrackImpression({}, "AppLovinMAX", bad);
    EXPECT_DOUBLE_EQ(tracker->lifetimeRevenue, 0.05);
  }
  EXPECT_TRUE(Milestones().empty());
  EXPECT_EQ(engine::StoredSettings::GetString(AdImpressionTracker::kLifetimeRevenueKey), "0.05");
  tracker->TrackImpression({}, "AppLovinMAX", 0.1);
  EXPECT_EQ(Milestones(), std::vector<std::string>{"ad_revenue_over_0_1"});
}

// Keeps every reported value in call order, showing that the running total is sent rather than the
// single amount.
struct RecordingReporter : ConversionReporter {
  std::vector<float> values;
  void UpdateConversionValue(float lifetimeRevenue) override { values.push_back(lifetimeRevenue); }
};

TEST_F(AdImpressionTrackerTest, TheConversionReporterHearsTheLifetimeRevenue) {
  // The tracker looks up ConversionReporter::Instance at each impression, so the reporter has to
  // exist before the first one.
  auto& reporter = Create("ConversionReporter").AddComponent<RecordingReporter>();
  tracker->IncreaseLifetimeRevenue(0.5);
  tracker->IncreaseLifetimeRevenue(0.25);
  // 0.5 and 0.75 are exact in binary, so the narrowing to float allows plain equality.
  EXPECT_EQ(reporter.values, (std::vector<float>{0.5f, 0.75f}));
}

}  // namespace
}  // namespace Talvex::Zeph
