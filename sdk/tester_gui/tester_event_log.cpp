/*
 * Mirrors SDK events to the engine log once an overlay is initialised. SubscribeEventLog keeps
 * each event with its subscription in logSubscriptions_, and OnDestroy has UnsubscribeEventLog
 * walk that list. Hiding the panel does not unsubscribe, so lines keep coming after the grid is
 * closed.
 */
#include <string>

#include "engine/core/log.h"
#include "sdk/tester_gui/tester_gui.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph {

// Every SDK event as an info line of the engine log, for the tester reading the device's log.
void TesterGUI::SubscribeEventLog() {
  struct Entry {
    engine::Event<>* event;
    const char* line;
  };
  const Entry entries[] = {
      {&ZephSDK::VideoSuccessEvent, "TestZephSDK :: VideoSuccessEvent"},
      {&ZephSDK::VideoFailEvent, "TestZephSDK :: VideoFailEvent"},
      {&ZephSDK::VideoCancelEvent, "TestZephSDK :: VideoCancelEvent"},
      {&ZephSDK::VideoDisplayEvent, "TestZephSDK :: VideoDisplayEvent"},
      {&ZephSDK::VideoClickEvent, "TestZephSDK :: VideoClickEvent"},
      {&ZephSDK::InterstitialCloseEvent, "TestZephSDK :: InterstitialCloseEvent"},
      {&ZephSDK::InterstitialDisplayEvent, "TestZephSDK :: InterstitialDisplayEvent"},
      {&ZephSDK::InterstitialClickEvent, "TestZephSDK :: InterstitialClickEvent"},
      {&ZephSDK::InterstitialFailEvent, "TestZephSDK :: InterstitialFailEvent"},
      {&ZephSDK::BannerDisplayEvent, "TestZephSDK :: BannerDisplayEvent"},
      {&ZephSDK::LoginInGCSuccessfullEvent, "TestZephSDK :: LoginInGCSuccessfullEvent event"},
      {&ZephSDK::LoginInGCFailEvent, "TestZephSDK :: LoginInGCFailEvent event"},
      {&ZephSDK::LoggedOutGC, "TestZephSDK :: LoggedOutGC event"},
  };
  for (const Entry& e : entries) {
    std::string line = e.line;
    // The handler owns a copy of the text and holds no overlay pointer. The event is stored too,
    // because Unsubscribe is called on it later.
    logSubscriptions_.emplace_back(e.event, e.event->Subscribe([line] { engine::Debug::Log(line); }));
  }
}

// The events are static members of ZephSDK and outlive the overlay, so its handlers are removed
// here.
void TesterGUI::UnsubscribeEventLog() {
  for (auto& [event, subscription] : logSubscriptions_) event->Unsubscribe(subscription);
  logSubscriptions_.clear();
}

}  // namespace Talvex::Zeph
