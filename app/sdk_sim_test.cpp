// The publisher SDK in a whole simulated run, read from the summary's "sdk" object and the device
// call log: consent first, then attribution, then the ad provider with the consent flag, and ads
// loaded; nothing of it without an answered popup or over a configuration that cannot be read.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/sim/sdk_watch.h"
#include "device/call_log_reader.h"
#include "framework/json/json.h"
#include "sdk/analytics/analytics_tracker.h"

namespace {

namespace fs = std::filesystem;

// The defaults describe a run that failed: a negative exit code, and a null summary when the
// output was not JSON.
struct SimRun {
  int exitCode = -1;
  std::unique_ptr<Quorvex::PropertyTree> summary;
  std::vector<device::CallLogEntry> calls;
};

class SdkSim : public ::testing::Test {
 protected:
  SdkSim() {
    std::string pattern = (fs::temp_directory_path() / "wendlow-sdk-sim-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~SdkSim() override { fs::remove_all(folder_); }

  // Runs `sim --minutes M --json` on a new data folder, with extra arguments and environment.
  SimRun Simulate(const std::string& minutes, const std::string& extra = "", const std::string& env = "") {
    // A new number for each call, so that a second run in the same test does not find the first
    // one's saved data.
    const fs::path data = folder_ / ("data" + std::to_string(++runs_));
    // The shell runs this line: the environment settings go in front of the program, and the extra
    // arguments are inserted as they are, so callers quote paths themselves. The error stream is
    // dropped, which leaves only the program's standard output to parse.
    const std::string command = env + " " + WENDLOW_BINARY + " sim --minutes " + minutes +
                                " --json --data-dir '" + data.string() + "' " + extra + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    SimRun run;
    if (!pipe) return run;
    // The output is read to its end before pclose; a program facing a full pipe that nobody reads
    // would never finish.
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A parse failure is not reported here. The summary stays null, and the tests see it through
    // their own assertion or as "<absent>".
    try {
      run.summary = Quorvex::Serialization::Json::GetPropertyTreeFromJson(out);
    } catch (const std::exception&) {
    }
    std::ifstream log(data / "device" / "calls.jsonl");
    std::string line;
    // Lines that do not parse as a log entry are skipped rather than failing the run.
    while (std::getline(log, line))
      if (auto entry = device::ParseCallLogLine(line)) run.calls.push_back(*entry);
    return run;
  }

  // The first call of class.method, or null.
  static const device::CallLogEntry* Find(const SimRun& run, const std::string& cls,
                                          const std::string& method) {
    // The result points into the run's own list, so it is valid only as long as that run is.
    for (const auto& c : run.calls)
      if (c.className == cls && c.method == method) return &c;
    return nullptr;
  }
  // Keeps three cases apart: "<absent>" when the summary, its "sdk" object or the key is missing,
  // "null" when the key is there without a value, and otherwise the value's text. A test expecting
  // "null" thus also fails when the summary is missing.
  static std::string Sdk(const SimRun& run, const std::string& key) {
    const Quorvex::PropertyTree* sdk = run.summary ? run.summary->FindPropertyTree("sdk") : nullptr;
    const Quorvex::PropertyValue* value = sdk ? sdk->GetProperty(key) : nullptr;
    if (!value) return "<absent>";
    return value->ObjectType() == Quorvex::Serialization::JsonObjectType::Null ? "null"
                                                                               : std::string(value->Value());
  }

  fs::path folder_;
  int runs_ = 0;
};

TEST_F(SdkSim, AcceptedPopupStartsAttributionThenTheProviderWithTheConsentFlag) {
  SimRun run = Simulate("3");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.summary);
  // Both words are ruled out first, because std::stod below throws on text that is not a number.
  for (const char* key : {"attribution_started_at", "initialization_complete_at", "first_ad_loaded_at"}) {
    SCOPED_TRACE(key);
    EXPECT_NE(Sdk(run, key), "null");
    EXPECT_NE(Sdk(run, key), "<absent>");
  }
  // Not strictly less, here and for the call times below: two steps may carry the same time.
  EXPECT_LE(std::stod(Sdk(run, "attribution_started_at")), std::stod(Sdk(run, "initialization_complete_at")));
  EXPECT_LE(std::stod(Sdk(run, "initialization_complete_at")), std::stod(Sdk(run, "first_ad_loaded_at")));
  EXPECT_NE(Sdk(run, "conversion"), "null");

  // In the device's own order: the popup's acceptance, the attribution start, the mediation SDK's
  // consent flag (from the privacy-policy consent) and its start, then a load.
  const auto* accepted = Find(run, "core_default_pp_tos_view", "NativePopupClosed");
  const auto* attribution = Find(run, "AttributionSdk", "startSdk");
  const auto* consent = Find(run, "MediationSdk", "setHasUserConsent");
  const auto* initialise = Find(run, "MediationSdk", "initializeSdk");
  const auto* load = Find(run, "MediationSdk", "loadRewardedAd");
  // Checked together before any is dereferenced, as Find returns null for a call that was never
  // made.
  ASSERT_TRUE(accepted && attribution && consent && initialise && load);
  EXPECT_LE(accepted->t, attribution->t);
  EXPECT_LE(attribution->t, consent->t);
  // The flag must be true and not merely set, since the popup was accepted.
  EXPECT_EQ(consent->args, "true");
  EXPECT_LE(consent->t, initialise->t);
  EXPECT_LE(initialise->t, load->t);
  ASSERT_NE(Find(run, "AttributionSdk", "setAdditionalData"), nullptr);
  EXPECT_NE(Find(run, "AttributionSdk", "setAdditionalData")->args.find("\"mediation\":\"AL\""),
            std::string::npos);
  // The social SDK started at once, independent of consent.
  const auto* social = Find(run, "SocialSdk", "init");
  ASSERT_NE(social, nullptr);
  EXPECT_LE(social->t, accepted->t);
}

TEST_F(SdkSim, UnansweredPopupStartsNoProvider) {
  // Only the popup's answer is changed; the run has the same length as the accepted one, so the
  // missing starts are not a matter of too little time.
  std::ofstream(folder_ / "never.json") << R"({"privacy_popup": {"answer": "never"}})";
  SimRun run = Simulate("3", "--device '" + (folder_ / "never.json").string() + "'");
  ASSERT_EQ(run.exitCode, 0);
  // Expects "null" and not "<absent>": the summary still lists the keys when nothing was started.
  EXPECT_EQ(Sdk(run, "attribution_started_at"), "null");
  EXPECT_EQ(Sdk(run, "initialization_complete_at"), "null");
  EXPECT_EQ(Sdk(run, "first_ad_loaded_at"), "null");
  EXPECT_EQ(Find(run, "AttributionSdk", "startSdk"), nullptr);
  EXPECT_EQ(Find(run, "MediationSdk", "initializeSdk"), nullptr);
}

TEST_F(SdkSim, ACorruptedConfigurationLeavesTheSdkInertAndTheGamePlaying) {
  const fs::path resources = folder_ / "resources";
  const char* shipped = std::getenv("WENDLOW_RESOURCES");
  ASSERT_NE(shipped, nullptr);
  // The whole resource folder is copied and one file in it overwritten, so the game finds
  // everything else it needs and the shared resources stay untouched.
  fs::copy(shipped, resources, fs::copy_options::recursive);
  std::ofstream(resources / "Core/config.json", std::ios::trunc) << "{ not json";
  // Set for the child's command line only; the test process keeps its own value.
  SimRun run = Simulate("1", "", "WENDLOW_RESOURCES='" + resources.string() + "'");
  // The exit code is half of the test: the game must run to its end although the SDK's
  // configuration cannot be read.
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.summary);
  EXPECT_EQ(Sdk(run, "initialization_complete_at"), "null");
  EXPECT_EQ(Find(run, "MediationSdk", "initializeSdk"), nullptr);
  EXPECT_EQ(Find(run, "MediationSdk", "showInterstitial"), nullptr);
}

TEST_F(SdkSim, TheReachabilityProbeFollowsTheReferenceServer) {
  using Talvex::Zeph::AnalyticsTracker;
  struct Case {
    const char* promoUrl;
    const char* probePrefix;  // empty: no probe, the device counts as offline
  };
  // No server, a given address with a path of its own, and the in-process server, whose port is
  // not known beforehand, so only the start of its address is compared.
  for (Case c : {Case{"none", ""}, Case{"http://127.0.0.1:9/promo", "http://127.0.0.1:9/promo/ping"},
                 Case{"", "http://127.0.0.1:"}}) {
    SCOPED_TRACE(c.promoUrl);
    // Built in this process and not through the program, because the probe address is read from
    // the tracker's static state. The session ends with each pass, before the next one uses the
    // same folder.
    app::GameSession session({(folder_ / "session").string(), 1, true, false, false, c.promoUrl});
    const std::string probe = AnalyticsTracker::ReachabilityProbeUrl();
    // Any text starts with an empty prefix, so this says nothing for the "none" case; that is why
    // the check below demands an empty address.
    EXPECT_EQ(probe.rfind(c.probePrefix, 0), 0u) << probe;
    if (std::string(c.probePrefix).empty()) {
      EXPECT_EQ(probe, "");
    } else {
      // The last five characters are the route's name with its slash. For the second case the
      // address keeps its "/promo" path in front of it.
      EXPECT_EQ(probe.substr(probe.size() - 5), "/ping") << probe;
    }
  }
}

TEST(SdkSummary, AnalyticsEventsAndTheConversionComeFromTheCallLog) {
  // Each line is there for one rule: an event with parameters, the same event without, a different
  // event, a logEvent call of another class, a user property, and a last line cut off in the
  // middle of writing.
  const std::string log =
      R"({"t":1,"kind":"call","class":"com.talvex.sdk.firebase.core.Analytics","method":"logEvent","args":["ad",{"ad_type":"rewarded"}]})"
      "\n"
      R"({"t":2,"kind":"call","class":"com.talvex.sdk.firebase.core.Analytics","method":"logEvent","args":["ad"]})"
      "\n"
      R"({"t":2,"kind":"call","class":"com.talvex.sdk.firebase.core.Analytics","method":"logEvent","args":["no_tablet"]})"
      "\n"
      R"({"t":3,"kind":"call","class":"MediationSdk","method":"logEvent","args":["not analytics"]})"
      "\n"
      R"({"t":3,"kind":"call","class":"com.talvex.sdk.firebase.core.Analytics","method":"setUserProperty","args":["ad_network","stand_in_ads"]})"
      "\n"
      R"({"t":4,"kind":"call","class":"com.talvex.sdk.firebase.core.Analytics","method":"logEv)";  // torn
  auto counts = app::CountAnalyticsEvents(log);
  // "ad" counts twice, with and without parameters; the other class's event and the torn line add
  // nothing.
  EXPECT_EQ(counts, (std::map<std::string, long>{{"ad", 2}, {"no_tablet", 1}}));
  // Read from the "ad_network" property: a network's name gives "non-organic", the value "unknown"
  // below gives "failure", and a log without the property gives no outcome at all.
  EXPECT_EQ(app::ConversionOutcome(log), "non-organic");
  EXPECT_EQ(app::ConversionOutcome(""), std::nullopt);
  EXPECT_EQ(
      app::ConversionOutcome(
          R"({"t":3,"kind":"call","class":"com.talvex.sdk.firebase.core.Analytics","method":"setUserProperty","args":["ad_network","unknown"]})"),
      "failure");
}

}  // namespace
