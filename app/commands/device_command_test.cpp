// The program end to end: a one-minute simulation leaves the phone's view of it in the call log.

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

// *status receives the raw wait status and is left as it was when the pipe cannot be opened, which
// is why callers start from -1.
std::string RunProgram(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  *status = ::pclose(pipe);
  return out;
}

// Each test gets a fresh data folder, removed afterwards, so the call log holds only that test's
// crossings.
class DeviceCommand : public ::testing::Test {
 protected:
  DeviceCommand() {
    std::string pattern = (fs::temp_directory_path() / "wendlow-device-command-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~DeviceCommand() override { fs::remove_all(folder_); }
  std::string folder_;
};

TEST_F(DeviceCommand, AOneMinuteSimLeavesTheRemoteConfigAndAnalyticsCrossingsInTheCallLog) {
  int status = -1;
  RunProgram(std::string(WENDLOW_BINARY) + " sim --minutes 1 --data-dir " + folder_ + " > /dev/null 2>&1",
             &status);
  ASSERT_EQ(status, 0);
  std::ifstream in(folder_ + "/device/calls.jsonl");
  std::vector<device::CallLogEntry> entries;
  // Every line has to parse here; one malformed entry fails the test and prints the line.
  for (std::string line; std::getline(in, line);) {
    auto entry = device::ParseCallLogLine(line);
    ASSERT_TRUE(entry) << line;
    entries.push_back(*entry);
  }
  // First entry with this class and method, or -1. "*" accepts any arguments, so an empty `args`
  // can still be asked for literally.
  auto index = [&](const std::string& cls, const std::string& method, const std::string& args = "*") {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].className == cls && entries[i].method == method &&
          (args == "*" || entries[i].args == args))
        return static_cast<int>(i);
    return -1;
  };
  const std::string rc = "com.talvex.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
  const std::string analytics = "com.talvex.sdk.firebase.core.Analytics";
  int initialize = index(rc, "initialize", "3600");
  int initialized = index("com.talvex.sdk.firebaseremoteconfig.EngineProxyListener", "OnInitializeSucceeded");
  int asked = index(analytics, "getAppInstanceId");
  int received = index("com.talvex.sdk.firebase.core.EngineProxyListener", "AppInstanceIdReceived");
  // Once the two requests are known to be at 0 or later, a reply index greater than its request's
  // also proves the reply was found, as a missing one would be -1.
  ASSERT_GE(initialize, 0);
  ASSERT_GE(asked, 0);
  EXPECT_GT(initialized, initialize);
  EXPECT_GT(received, asked);
  EXPECT_EQ(entries[static_cast<std::size_t>(received)].kind, "callback");
  EXPECT_EQ(entries[static_cast<std::size_t>(received)].args.size(), 34u);  // a quoted 32-digit identifier

  std::string shown = RunProgram(
      std::string(WENDLOW_BINARY) + " device show --data-dir " + folder_ + " 2>/dev/null", &status);
  EXPECT_EQ(status, 0);
  // The logged argument already carries its quotes, so it can be matched as a JSON value: the
  // identifier handed to the callback is the one kept in the state.
  EXPECT_THAT(shown, HasSubstr("\"app_instance_id\": " + entries[static_cast<std::size_t>(received)].args));
  EXPECT_THAT(shown, HasSubstr("\"privacy_popup\": {"));
  // Filtering by the last part of the class name must find the full name and leave the remote
  // config class out.
  std::string calls = RunProgram(
      std::string(WENDLOW_BINARY) + " device calls --class Analytics --data-dir " + folder_ + " 2>/dev/null",
      &status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(calls, HasSubstr("call      com.talvex.sdk.firebase.core.Analytics.getAppInstanceId()"));
  EXPECT_THAT(calls, ::testing::Not(HasSubstr("NativeFirebaseRemoteConfig")));
}

// A value of the wrong type in the --device file must stop the run before it starts.
TEST_F(DeviceCommand, ABadDeviceFileIsRefusedWithItsProblem) {
  std::ofstream(folder_ + "/d.json") << R"({"remote_config": {"fetch_seconds": "soon"}})";
  int status = -1;
  // The order of redirections matters: stderr is first sent to the pipe, then stdout alone is
  // discarded. Reversed, both would be lost.
  std::string err = RunProgram(std::string(WENDLOW_BINARY) + " sim --minutes 1 --data-dir " + folder_ +
                                   " --device " + folder_ + "/d.json 2>&1 >/dev/null",
                               &status);
  EXPECT_NE(status, 0);
  EXPECT_THAT(err, HasSubstr("key 'remote_config/fetch_seconds' must be a number of seconds"));
  // No call log exists, so the refusal came before any device call was recorded.
  EXPECT_FALSE(fs::exists(folder_ + "/device/calls.jsonl"));
}

}  // namespace
