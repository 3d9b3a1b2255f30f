/*
 * Renders a small hand-made record and checks the page's text, with no file written.
 */
#include "app/sim/sim_report.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(SimReport, IsOneSelfContainedPageWithThreeChartsAndTheMoments) {
  SimRecord r;
  r.seed = 3;
  // Eleven samples, one a minute up to 600 seconds; integer division lifts the driver level to 2
  // at i = 5 and 3 at i = 10.
  for (int i = 0; i <= 10; ++i) r.samples.push_back({i * 60.0, i * 100, {i, i, 0, 0, 0}, 1 + i / 5, 1, 1});
  r.moments.push_back({240, "district 3 <opened>"});
  std::string html = RenderSimReport(r);
  // rfind from position 0 can match only at the very start.
  EXPECT_EQ(html.rfind("<!doctype html>", 0), 0u);
  EXPECT_EQ(std::count(html.begin(), html.end(), '\n') > 3, true);
  size_t charts = 0;
  for (size_t p = html.find("<svg"); p != std::string::npos; p = html.find("<svg", p + 1)) ++charts;
  EXPECT_EQ(charts, 3u);
  EXPECT_NE(html.find("district 3 &lt;opened&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);  // nothing fetched from outside
}

}  // namespace
}  // namespace app
