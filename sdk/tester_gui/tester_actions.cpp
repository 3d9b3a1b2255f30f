/*
 * Supplies the overlay's buttons as a fixed table that pairs a grid cell with a function to run on
 * a press. BuildPanel creates the buttons from it and passes its own overlay to the pressed
 * entry's function. The Firebase log and fetch helpers look up their service at press time and do
 * nothing when it is absent.
 */
#include "sdk/tester_gui/tester_actions.h"

#include <any>
#include <string>

#include "framework/bridges/firebase_remote_config_service.h"
#include "framework/bridges/firebase_service.h"
#include "framework/core/core.h"
#include "framework/logger/log.h"
#include "sdk/tester_gui/tester_gui.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph {

namespace {

constexpr const char* kPlacement = "DefaultRewardedVideo";

void LogTestEvent() {
  auto analytics = Quorvex::Core::GetService<Quorvex::Firebase::IFirebaseService>();
  if (!analytics) return;
  // std::any keeps the exact type put in, so the text is wrapped as std::string and 15 is fixed at
  // 32 bits.
  analytics->LogEvent("testEvent", {{"keyA", std::any(1.0f)},
                                    {"keyB", std::any(std::string("val2"))},
                                    {"keyC", std::any(static_cast<std::int32_t>(15))}});
}

void FetchRemoteConfig() {
  if (auto remote = Quorvex::Core::GetService<Quorvex::Firebase::IFirebaseRemoteConfigService>())
    remote->FetchRemoteConfig();
}

void ShowMediationDebugger() {
  // The mediation SDK's stand-in on this platform has no debugger screen to open.
  Quorvex::Log::Info("TestZephSDK :: the mediation debugger is not available on this device");
}

}  // namespace

// The table is built on the first call and shared afterwards, so entries take the overlay as an
// argument instead of capturing one. Captions must stay distinct, because BuildPanel derives
// object names from them and fetches each button by name.
const std::vector<TesterAction>& TesterActions() {
  static const std::vector<TesterAction> actions = {
      {"Show Video", 0, 0, [](TesterGUI&) { ZephSDK::ShowRewarded(kPlacement); }},
      {"Show Interstitial", 0, 1, [](TesterGUI&) { ZephSDK::ShowInterstitial(kPlacement); }},
      {"Show Banner", 0, 2, [](TesterGUI&) { ZephSDK::ShowBanner(); }},
      {"Hide Banner", 0, 3, [](TesterGUI&) { ZephSDK::HideBanner(); }},
      {"Exit Tester Mode", 0, 4, [](TesterGUI& gui) { gui.HideTesterGUI(); }},
      {"Firebase Log Event", 1, 0, [](TesterGUI&) { LogTestEvent(); }},
      {"Firebase Fetch RemoteConfig", 1, 1, [](TesterGUI&) { FetchRemoteConfig(); }},
      {"Firebase Set Custom", 1, 2,
       [](TesterGUI&) { ZephSDK::CrashlyticsSetCustomKey("TestKey", std::string("StringValue")); }},
      {"Firebase Crashlytics SetUser Id", 1, 3, [](TesterGUI&) { ZephSDK::CrashlyticsSetUserId("testid"); }},
      {"CRASH TEST", 1, 4, [](TesterGUI& gui) { gui.CrashTest(); }},
      {"Applovin ShowMediationDebugger", 2, 0, [](TesterGUI&) { ShowMediationDebugger(); }},
  };
  return actions;
}

}  // namespace Talvex::Zeph
