/*
 * Checks the rendered page as plain text, searching the string for tags, names and axis labels,
 * without writing a file.
 */
#include "app/sim/sim_report.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(SimReport, IsOneSelfContainedPageWithFourChartsAndTheMoments) {
  SimRecord r;
  r.seed = 3;
  for (int i = 0; i <= 10; ++i) r.samples.push_back({i * 60.0, i * 100, {i, i, 0, 0, 0}, 1 + i / 5, 1, 1});
  r.moments.push_back({240, "district 3 <opened>"});
  std::string html = RenderSimReport(r);
  EXPECT_EQ(html.rfind("<!doctype html>", 0), 0u);
  EXPECT_EQ(std::count(html.begin(), html.end(), '\n') > 3, true);
  size_t charts = 0;
  for (size_t p = html.find("<svg"); p != std::string::npos; p = html.find("<svg", p + 1)) ++charts;
  // Three charts of the samples plus the ads chart, which is drawn even though this record has no
  // ads.
  EXPECT_EQ(charts, 4u);
  EXPECT_NE(html.find("district 3 &lt;opened&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);  // nothing fetched from outside
}

TEST(SimReport, TheAdsChartCountsEachKindAndSourceWithTheRevenue) {
  SimRecord r;
  for (int i = 0; i <= 4; ++i) {
    SimSample s;
    s.t = i * 60.0;
    s.adRevenue = 0.01 * i;
    r.samples.push_back(s);
  }
  // Times run from 10 to 150 s, within the samples' 0 to 240 s, and the source alternates, so each
  // source ends at 4.
  for (int i = 0; i < 8; ++i) r.ads.push_back({10.0 + i * 20, "rewarded", i % 2 == 1});
  r.ads.push_back({70, "banner", true});
  const std::string html = RenderSimReport(r);
  const std::size_t chart = html.find("Ads shown over time by kind and source, with the revenue");
  ASSERT_NE(chart, std::string::npos);
  // The record has no interstitial, yet its name is expected: that series holds zeros and is not
  // empty, so it keeps its legend entry.
  for (const char* name : {"interstitial, mediation", "rewarded, cross-promotion", "banner, mediation",
                           "revenue (US cents)"})
    EXPECT_NE(html.find(name, chart), std::string::npos) << name;
  // The axis reaches the largest series: 4 cents of revenue and 4 videos from each source.
  EXPECT_NE(html.find(">4.0</text>", chart), std::string::npos);
}

}  // namespace
}  // namespace app
