// The framework's services over the stand-ins, as the program runs them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "device/device.h"
#include "engine/app/resources.h"
#include "engine/native/native_bridge.h"
#include "engine/testing/engine_test.h"
#include "framework/core/core.h"
#include "framework/metadata/advertisements_service.h"

namespace device {
namespace {

using ::testing::HasSubstr;

class DeviceServicesThreads : public engine::testing::EngineTest {
 protected:
  DeviceServicesThreads() {
    Install();
    // With automatic initialisation off, the test itself decides when the services start.
    Quorvex::Core::UseLocalConfigText(R"({"servicesFacade":{"initializeCoreAutomatically":false}})");
  }
  // The config text is set through a static call and outlives the fixture, so it is taken back for
  // the tests that follow.
  ~DeviceServicesThreads() override { Quorvex::Core::UseLocalConfigText(std::nullopt); }
  std::vector<std::string> CallLog() {
    // The log is read through a separate stream, so buffered lines must be flushed first.
    engine::NativeBridge::Current().FlushCallLog();
    std::ifstream in(engine::NativeBridge::Current().callLogPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// ctest-label: tsan
TEST_F(DeviceServicesThreads, AdvertisingLookupAndItsAnswerAreInTheCallLog) {
  bool started = false;
  Quorvex::Core::Initialize([&](bool ok) { started = ok; });
  ASSERT_TRUE(started);
  auto service = Quorvex::Core::GetService<Quorvex::Advertisements::IAdvertisementsService>();
  ASSERT_NE(service, nullptr);
  auto status = service->GetAdvertisingIdentifierStatusAsync();
  // The answer is pending until frames run, even though the request has been made.
  EXPECT_FALSE(status.IsCompleted());
  Frame(30);  // the device answers after answer_seconds (0.25 s)
  ASSERT_TRUE(status.IsCompletedSuccessfully());
  ASSERT_NE(status.Result(), nullptr);
  const std::string id = status.Result()->AdvertisingIdentifier();
  EXPECT_EQ(id.size(), 36u);
  // The identifier handed out is also the one kept in the device's state.
  EXPECT_EQ(Current()->state().Get("advertising_id"), id);

  auto lines = CallLog();
  // Gives the index of the first matching line or -1, as an int so that -1 fits.
  auto find = [&](const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  int call = find(
      R"("class": "com.quorvex.advertisements.NativeAdvertisements", "method": "determineAdvertisingInfo")");
  int answer = find(R"("kind": "callback", "class": "com.quorvex.advertisements.EngineProxyListener", )"
                    R"("method": "onAdvertisingIdentifierStatusReceived", "args": [")" +
                    id + R"(", "", false])");
  // Checked first because a missing call (-1) would let any answer pass the next test. Together
  // the two also make answer a valid index.
  ASSERT_GE(call, 0);
  ASSERT_GT(answer, call);
  // The logged time is the configured delay itself.
  EXPECT_THAT(lines[static_cast<std::size_t>(answer)], HasSubstr(R"({"t": 0.25, )"));
}

}  // namespace
}  // namespace device
