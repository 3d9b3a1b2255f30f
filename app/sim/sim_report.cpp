/*
 * Builds the simulation's report as one HTML string and writes it to disk. The samples are split
 * into parallel series that share one vector of times, each chart is drawn from them as inline
 * SVG, and the purchases follow as a table. The ads chart gets its counts by replaying the ad list
 * against the same times. Samples have to be in time order, since the last one sets the length of
 * the time axis.
 */
#include "app/sim/sim_report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/io/atomic_file.h"

namespace app {

namespace {

// Index i of both tables belongs to deliveries[i] of a sample, so the names, the colours and that
// array must keep the same order and length.
const char* kColourNames[5] = {"red", "blue", "green", "pink", "orange"};
const char* kColourHex[5] = {"#d93b3b", "#3b6fd9", "#3bb05a", "#e36fb8", "#f0952e"};

// Works character by character, so an ampersand it has just written is not escaped again. The
// double quote is covered because the result also goes inside a quoted attribute.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

struct Series {
  std::string name, colour;
  // Either empty or one value per sample time: Chart reads values and times by the same index.
  std::vector<double> values;
};

// A line chart of several series over the samples' times, with axes, ticks and the moments as
// vertical markers.
std::string Chart(const std::string& title, const std::vector<double>& t, const std::vector<Series>& series,
                  const std::vector<SimMoment>& moments) {
  const double W = 860, H = 260, L = 70, R = 20, T = 30, B = 40;
  // Both maxima are at least 1, so an empty or all-zero run does not divide by zero in X and Y.
  // The series of a chart share vMax and so one vertical scale.
  double tMax = t.empty() ? 1 : std::max(1.0, t.back());
  double vMax = 1;
  for (auto& s : series)
    for (double v : s.values) vMax = std::max(vMax, v);
  auto X = [&](double x) { return L + (W - L - R) * x / tMax; };
  // SVG's y grows downwards, so the height is subtracted from the bottom edge: 0 lands at 220 and
  // vMax at 30.
  auto Y = [&](double y) { return H - B - (H - T - B) * y / vMax; };
  std::ostringstream o;
  o << "<figure><figcaption>" << Escape(title) << "</figcaption><svg viewBox=\"0 0 " << W << ' ' << H
    << "\" width=\"" << W << "\" height=\"" << H << "\" role=\"img\" aria-label=\"" << Escape(title) << "\">";
  o << "<rect x=\"" << L << "\" y=\"" << T << "\" width=\"" << W - L - R << "\" height=\"" << H - T - B
    << "\" fill=\"#fafafa\" stroke=\"#ccc\"/>";
  for (int i = 0; i <= 4; ++i) {
    double v = vMax * i / 4;
    char label[32];
    std::snprintf(label, sizeof label, v >= 100 ? "%.0f" : "%.1f", v);
    o << "<line x1=\"" << L << "\" x2=\"" << W - R << "\" y1=\"" << Y(v) << "\" y2=\"" << Y(v)
      << "\" stroke=\"#e4e4e4\"/><text x=\"" << L - 6 << "\" y=\"" << Y(v) + 4
      << "\" font-size=\"11\" text-anchor=\"end\">" << label << "</text>";
    double tt = tMax * i / 4;
    std::snprintf(label, sizeof label, "%.0f min", tt / 60);
    o << "<text x=\"" << X(tt) << "\" y=\"" << H - B + 16 << "\" font-size=\"11\" text-anchor=\"middle\">"
      << label << "</text>";
  }
  for (auto& m : moments)
    o << "<line x1=\"" << X(m.t) << "\" x2=\"" << X(m.t) << "\" y1=\"" << T << "\" y2=\"" << H - B
      << "\" stroke=\"#999\" stroke-dasharray=\"3,3\"><title>" << Escape(m.what) << "</title></line>";
  double legendX = L + 8, legendY = T + 6;
  for (auto& s : series) {
    // Skipping here also keeps the back() calls below off empty vectors, as in a run without
    // samples.
    if (s.values.empty()) continue;
    // A legend wider than the chart continues on the next row.
    const double width = 16 + 8 * static_cast<double>(s.name.size()) + 12;
    // The width is estimated from the name's length. In the ads chart the first three names fill
    // the row from 78 to 730, and the fourth needs 228 more, past the edge at 840, so it wraps.
    // The first condition keeps an overlong name from leaving an empty row above it.
    if (legendX > L + 8 && legendX + width > W - R) {
      legendX = L + 8;
      legendY += 14;
    }
    o << "<polyline fill=\"none\" stroke=\"" << s.colour << "\" stroke-width=\"2\" points=\"";
    // At most ~1000 points per line keeps the page small for long runs.
    std::size_t step = std::max<std::size_t>(1, s.values.size() / 1000);
    for (std::size_t i = 0; i < s.values.size(); i += step) o << X(t[i]) << ',' << Y(s.values[i]) << ' ';
    // The stride can step over the last sample, so it is added explicitly: 2500 samples give step
    // 2, the loop ends at index 2498, and this adds 2499.
    o << X(t.back()) << ',' << Y(s.values.back()) << "\"/>";
    o << "<rect x=\"" << legendX << "\" y=\"" << legendY << "\" width=\"10\" height=\"10\" fill=\""
      << s.colour << "\"/><text x=\"" << legendX + 14 << "\" y=\"" << legendY + 9 << "\" font-size=\"11\">"
      << Escape(s.name) << "</text>";
    legendX += width;
  }
  o << "</svg></figure>\n";
  return o.str();
}

// Ads shown so far at each sample time, by kind and source, and the revenue in US cents (one
// axis: cents keep the revenue's line readable beside the counts).
std::string AdsChart(const SimRecord& r, const std::vector<double>& t) {
  struct Line {
    const char* kind;
    bool crossPromo;
    const char* name;
    const char* colour;
  };
  const Line lines[] = {
      {"interstitial", false, "interstitial, mediation", "#7b3fd0"},
      {"interstitial", true, "interstitial, cross-promotion", "#c29bf2"},
      {"rewarded", false, "rewarded, mediation", "#d9822b"},
      {"rewarded", true, "rewarded, cross-promotion", "#f2c27b"},
      {"banner", false, "banner, mediation", "#2b8cd9"},
      {"banner", true, "banner, cross-promotion", "#8cc8f2"},
  };
  std::vector<Series> series;
  for (const Line& l : lines) {
    Series s{l.name, l.colour, {}};
    std::size_t next = 0;
    double count = 0;
    for (double at : t) {
      // The position only moves forward, so the ads have to be in time order to be counted at the
      // right sample. An ad at exactly the sample's time is included: matching ads at 10 and 60 s
      // with samples at 0, 60 and 120 s give 0, 2, 2. Ads after the last sample do not appear.
      while (next < r.ads.size() && r.ads[next].t <= at) {
        if (r.ads[next].kind == l.kind && r.ads[next].crossPromo == l.crossPromo) ++count;
        ++next;
      }
      s.values.push_back(count);
    }
    series.push_back(std::move(s));
  }
  Series revenue{"revenue (US cents)", "#2a7d2a", {}};
  // Taken from the samples, not from the ads, so t must hold the times of this same record.
  for (const SimSample& sample : r.samples) revenue.values.push_back(sample.adRevenue * 100);
  series.push_back(std::move(revenue));
  return Chart("Ads shown over time by kind and source, with the revenue", t, series, {});
}

}  // namespace

std::string RenderSimReport(const SimRecord& r) {
  std::vector<double> t;
  Series money{"money", "#2a7d2a", {}};
  std::vector<Series> deliveries;
  for (int c = 0; c < 5; ++c) deliveries.push_back({kColourNames[c], kColourHex[c], {}});
  Series driver{"driver level", "#444", {}}, bus{"bus level", "#3b6fd9", {}},
      ticket{"ticket level", "#f0952e", {}};
  for (auto& s : r.samples) {
    t.push_back(s.t);
    money.values.push_back(static_cast<double>(s.money));
    for (int c = 0; c < 5; ++c) deliveries[c].values.push_back(static_cast<double>(s.deliveries[c]));
    driver.values.push_back(s.driverLevel);
    bus.values.push_back(s.busLevel);
    ticket.values.push_back(s.ticketLevel);
  }
  std::ostringstream o;
  o << "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Wendlow simulation, seed "
    << r.seed
    << "</title><style>body{font-family:sans-serif;margin:24px;color:#222}figure{margin:0 0 24px}"
       "figcaption{font-weight:bold;margin-bottom:4px}table{border-collapse:collapse}"
       "td,th{border:1px solid #ddd;padding:4px 10px;text-align:left}</style></head><body>\n";
  o << "<h1>Wendlow simulation</h1><p>Seed " << r.seed << ", "
    << (r.samples.empty() ? 0.0 : r.samples.back().t / 60) << " simulated minutes.</p>\n";
  o << Chart("Money over time", t, {money}, r.moments);
  o << Chart("Deliveries per colour over time", t, deliveries, r.moments);
  o << Chart("Levels over time", t, {driver, bus, ticket}, r.moments);
  o << AdsChart(r, t);
  o << "<h2>Purchases</h2><table><tr><th>time</th><th>what</th></tr>";
  for (auto& m : r.moments) {
    char when[32];
    // Fractions are cut and minutes are not folded into hours: 3725.9 s gives 62:05.
    std::snprintf(when, sizeof when, "%d:%02d", static_cast<int>(m.t) / 60, static_cast<int>(m.t) % 60);
    o << "<tr><td>" << when << "</td><td>" << Escape(m.what) << "</td></tr>";
  }
  if (r.moments.empty()) o << "<tr><td colspan=\"2\">none</td></tr>";
  o << "</table></body></html>\n";
  return o.str();
}

bool WriteSimReport(const SimRecord& record, const std::string& path, std::string* error) {
  // The page is complete in memory before the write begins.
  return engine::io::WriteFileAtomically(path, RenderSimReport(record), error);
}

}  // namespace app
