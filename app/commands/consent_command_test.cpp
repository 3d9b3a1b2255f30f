// Consent from end to end: a first simulation on a new data folder asks through the privacy popup
// (answered by the device configuration), stores the answers, and the next one asks nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/call_log_reader.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Puts the raw wait status in *status, not the exit code; zero still means a normal exit with code
// 0. When the pipe cannot be opened *status is left untouched, so callers start it at -1.
std::string RunProgram(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  *status = ::pclose(pipe);
  return out;
}

// Gives each test its own temporary data folder. Runs within a test share it, so stored answers
// and the call log carry over from one simulation to the next.
class ConsentCommand : public ::testing::Test {
 protected:
  ConsentCommand() {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer rather than a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "wendlow-consent-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~ConsentCommand() override { fs::remove_all(folder_); }

  // A one-minute simulation with these device keys; its exit status.
  int Sim(const std::string& deviceKeys = "") {
    // Without keys no --device option is passed and the program uses its usual configuration.
    std::string device;
    if (!deviceKeys.empty()) {
      std::ofstream(folder_ + "/d.json") << deviceKeys;
      device = " --device " + folder_ + "/d.json";
    }
    int status = -1;
    // stderr is dropped so that summary_ holds only what --json prints on stdout.
    summary_ = RunProgram(std::string(WENDLOW_BINARY) + " sim --minutes 1 --json --data-dir " + folder_ +
                              device + " 2>/dev/null",
                          &status);
    return status;
  }
  // Expects success, so a test of a failing consent command has to call RunProgram itself.
  std::string Consent(const std::string& subcommand) {
    int status = -1;
    std::string out = RunProgram(
        std::string(WENDLOW_BINARY) + " consent " + subcommand + " --data-dir " + folder_ + " 2>/dev/null",
        &status);
    EXPECT_EQ(status, 0) << subcommand;
    return out;
  }
  // Reads the log of all runs so far in this folder; lines that do not parse are left out.
  std::vector<device::CallLogEntry> Calls() {
    std::ifstream in(folder_ + "/device/calls.jsonl");
    std::vector<device::CallLogEntry> entries;
    for (std::string line; std::getline(in, line);)
      if (auto entry = device::ParseCallLogLine(line)) entries.push_back(*entry);
    return entries;
  }
  // Index of the first match at or after `from`, or -1. A `from` of -1, taken from an earlier
  // failed search, becomes a huge unsigned index, so the loop is skipped and the result is -1
  // again.
  static int Find(const std::vector<device::CallLogEntry>& entries, const std::string& cls,
                  const std::string& method, int from = 0) {
    for (std::size_t i = static_cast<std::size_t>(from); i < entries.size(); ++i)
      if (entries[i].className == cls && entries[i].method == method) return static_cast<int>(i);
    return -1;
  }
  // Matches on the method name alone, whatever the class.
  static int Count(const std::vector<device::CallLogEntry>& entries, const std::string& method) {
    int n = 0;
    for (const auto& e : entries) n += e.method == method;
    return n;
  }

  std::string folder_, summary_;
};

constexpr const char* kPopup = "com.talvex.privacy.PrivacyPopup";
constexpr const char* kAdvertisements = "com.quorvex.advertisements.NativeAdvertisements";

TEST_F(ConsentCommand, AFirstSimAsksThroughThePopupStoresTheAnswersAndTheNextAsksNothing) {
  ASSERT_EQ(Sim(), 0);
  EXPECT_EQ(Consent("show"),
            "PrivacyPolicy: Granted\nAnalytics: Granted\nProfiling: Granted\nAdvertisingIdentifier: Granted\n"
            "Over16YearsOld: Granted\n");

  auto calls = Calls();
  int lookup = Find(calls, kAdvertisements, "determineAdvertisingInfo");
  // Starting at the lookup finds the answer that follows it, not an earlier one.
  int answer = Find(calls, "com.quorvex.advertisements.EngineProxyListener",
                    "onAdvertisingIdentifierStatusReceived", lookup);
  int configure = Find(calls, kPopup, "ConfigureTosAndPrivacyPolicyPopup");
  int show = Find(calls, kPopup, "ShowTosAndPrivacyPolicyPopup");
  int closed = Find(calls, "core_default_pp_tos_view", "NativePopupClosed");
  ASSERT_GE(lookup, 0);
  EXPECT_GT(answer, lookup);
  EXPECT_THAT(calls[static_cast<std::size_t>(answer)].args, ::testing::EndsWith(",false"));
  // These are assertions rather than expectations because the indices are used as subscripts right
  // after, and -1 would read out of bounds.
  ASSERT_GE(configure, 0);
  EXPECT_EQ(calls[static_cast<std::size_t>(configure)].args, "true");
  ASSERT_GT(show, configure);
  // The adjacent literals join into one string, so the popup's arguments are compared in full,
  // order and punctuation included.
  EXPECT_EQ(
      calls[static_cast<std::size_t>(show)].args,
      R"("Important Notice","I confirm I have read and accept the Privacy Policy and Terms of Service.",)"
      R"("Terms of Service","Privacy Policy","Accept & Continue",)"
      R"("https://www.vantorgames.com/terms-of-service","https://www.vantorgames.com/privacy-policy/",)"
      R"("You need to accept the privacy policy first.")");
  ASSERT_GT(closed, show);
  EXPECT_EQ(calls[static_cast<std::size_t>(closed)].kind, "message");
  EXPECT_GE(calls[static_cast<std::size_t>(closed)].t - calls[static_cast<std::size_t>(show)].t, 2.0)
      << "accepted after the configured 2 s";
  // Once the analytics consent is decided, the analytics bridge applies it, once.
  int consent = Find(calls, "com.talvex.sdk.firebase.core.Analytics", "setConsent");
  EXPECT_GT(consent, closed);
  EXPECT_EQ(Count(calls, "setConsent"), 1);
  // The expectation above does not stop the test, so the index is checked before use.
  if (consent >= 0) {
    EXPECT_EQ(calls[static_cast<std::size_t>(consent)].args, "true");
  }

  // The log now covers both runs, so a total that is still 1 proves the second run showed no
  // popup.
  ASSERT_EQ(Sim(), 0);
  EXPECT_EQ(Count(Calls(), "ShowTosAndPrivacyPolicyPopup"), 1) << "answered once, never asked again";

  // Removing the statuses must bring the popup back: the third run raises the total from 1 to 2.
  Consent("reset");
  EXPECT_EQ(Consent("show"),
            "PrivacyPolicy: Unknown\nAnalytics: Unknown\nProfiling: Unknown\nAdvertisingIdentifier: Unknown\n"
            "Over16YearsOld: Unknown\n");
  ASSERT_EQ(Sim(), 0);
  EXPECT_EQ(Count(Calls(), "ShowTosAndPrivacyPolicyPopup"), 2) << "reset: asked again";
}

// An unanswered popup must not hang the simulation or count as consent.
TEST_F(ConsentCommand, WithAPopupNeverAnsweredTheRunEndsAndAnalyticsGetsNoConsent) {
  ASSERT_EQ(Sim(R"({"privacy_popup": {"answer": "never"}, "limit_ad_tracking": true})"), 0);
  // One simulated minute at 60 frames a second: 60 * 60 = 3600, so the run went its full length
  // with the popup still open.
  EXPECT_THAT(summary_, HasSubstr("\"frames\":3600"));
  // The advertising identifier is decided without the popup: with limit_ad_tracking set it is
  // stored as Denied while the others stay Unknown.
  EXPECT_EQ(Consent("show"),
            "PrivacyPolicy: Unknown\nAnalytics: Unknown\nProfiling: Unknown\nAdvertisingIdentifier: Denied\n"
            "Over16YearsOld: Unknown\n");
  auto calls = Calls();
  EXPECT_GE(Find(calls, kPopup, "ShowTosAndPrivacyPolicyPopup"), 0);
  EXPECT_EQ(Find(calls, "core_default_pp_tos_view", "NativePopupClosed"), -1);
  EXPECT_EQ(Find(calls, "com.talvex.sdk.firebase.core.Analytics", "setConsent"), -1);
}

// The JSON is cut off before its closing braces, so it cannot be parsed even though a consent key
// is visible in it.
TEST_F(ConsentCommand, ADamagedSettingsFileIsReportedAndLeftAlone) {
  std::ofstream(folder_ + "/settings.json") << "{\"ints\": {\"consent_status_Analytics\": 1";
  int status = -1;
  std::string err =
      RunProgram(std::string(WENDLOW_BINARY) + " consent reset --data-dir " + folder_ + " 2>&1", &status);
  EXPECT_NE(status, 0);
  EXPECT_THAT(err, HasSubstr("cannot be read"));
  // Compared as exact text, so even a rewrite with equivalent content would fail.
  std::ifstream in(folder_ + "/settings.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\"ints\": {\"consent_status_Analytics\": 1");
}

}  // namespace
