// The privacy popup's stand-in: its dialog over the game, who answers it, and what it tells the
// program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/detail/privacy_popup.h"
#include "device/device.h"
#include "device/screen/game_pause.h"
#include "device/screen/overlay.h"
#include "engine/app/application.h"
#include "engine/app/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_message.h"
#include "engine/native/native_object.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace device {
namespace {

namespace names = detail::privacy_popup;

// What the program's proxy object receives.
class Receiver : public engine::NativeMessageReceiver {
 public:
  std::vector<double> accepted;  // unscaled time of each acceptance
  // The message's text is ignored; only the time of arrival counts. That clock is unscaled, so it
  // also moves while the popup holds the game at time scale 0.
  Receiver() {
    RegisterMessageHandler(names::kClosedMessage, [this](const std::string&) {
      accepted.push_back(engine::Time::realtimeAsDouble);
    });
  }
};

class PrivacyPopupStandInTest : public engine::testing::EngineTest {
 protected:
  // Both settings outlive a single test. The opener in particular may refer to a local vector of
  // the test body, which is gone by now.
  ~PrivacyPopupStandInTest() override {
    UsePlayerAnswers(false);
    engine::Application::SetUrlOpener(nullptr);
  }
  void Install(const std::string& answer, double afterSeconds) {
    DeviceConfig config = LoadDeviceConfig(DeviceConfigFilesFor("", engine::Resources::Root(), "")).config;
    config.privacyPopup.answer = answer;
    config.privacyPopup.afterSeconds = afterSeconds;
    // Qualified, because the fixture's own Install hides the function of the same name.
    device::Install(std::move(config));
    // The popup addresses its message to an object by name, so one with exactly this name must
    // exist before an acceptance.
    receiver = &Create(names::kReceiver).AddComponent<Receiver>();
  }
  void Show(const std::string& title = "Important Notice", bool pause = true) {
    engine::NativeClass popup(names::kClass);
    // Comes before the show, since the popup reads the pause setting only when it opens the
    // dialog.
    popup.CallStatic("ConfigureTosAndPrivacyPolicyPopup", pause);
    popup.CallStatic("ShowTosAndPrivacyPolicyPopup", title, std::string("Accept the policy."),
                     std::string("Terms"), std::string("Privacy"), std::string("Accept"),
                     std::string("http://127.0.0.1/tos"), std::string("http://127.0.0.1/pp"),
                     std::string("Please accept first."));
  }
  // Reads the object's own text or, for a button, that of its first child, where the caption
  // lives. The bracketed results let a failed comparison show whether the object or its label was
  // absent.
  std::string TextOf(const char* name) {
    engine::GameObject* object = engine::Scene::Find(name);
    if (!object) return "<none>";
    auto* label = object->GetComponent<engine::Text>();
    if (!label && object->transform().childCount() > 0)
      label = object->transform().GetChild(0).gameObject().GetComponent<engine::Text>();
    return label ? label->text : "<no label>";
  }
  // A null name presses outside the dialog. A given name must exist in the scene, so the dialog
  // has to be open.
  void Press(const char* name) {
    engine::Vector2 at{5, 5};  // the screen's corner: outside the dialog
    if (name) at = engine::Scene::Find(name)->GetComponent<engine::RectTransform>()->screenRect().center();
    // Press and release share one pointer number and one spot, so they form a click, handled in
    // the frame that follows.
    engine::EventSystem::current().InjectPointer(7, at, true);
    engine::EventSystem::current().InjectPointer(7, at, false);
    Frame();
  }
  // Set anew by each Install; do not use it across a Restart until then.
  Receiver* receiver = nullptr;
};

// ctest-label: tsan
TEST_F(PrivacyPopupStandInTest, TheDeviceAnswersAsConfiguredInUnscaledTimeWhileTheGamePauses) {
  struct Case {
    const char* answer;
    double after;
    bool accepts;
  };
  for (const Case& c : {Case{"accept", 1.0, true}, Case{"accept", 0.0, true}, Case{"never", 1.0, false}}) {
    SCOPED_TRACE(std::string(c.answer) + " after " + std::to_string(c.after));
    Restart();
    Install(c.answer, c.after);
    // Taken before the show, so the measured delay cannot come out shorter than the configured
    // one.
    const double shownAt = engine::Time::realtimeAsDouble;
    Show();
    EXPECT_TRUE(screen::Overlay::HasModalLayer());
    EXPECT_EQ(TextOf(names::kTitle), "Important Notice");
    EXPECT_EQ(engine::Time::timeScale, 0);
    // Three frames beyond the delay leave room for the worker to post the acceptance to the main
    // thread: 63 frames for 1.0 s, 3 for 0.0 s.
    Frame(static_cast<int>(c.after * 60) + 3);
    EXPECT_EQ(screen::Overlay::HasModalLayer(), !c.accepts);
    EXPECT_EQ(screen::GamePause::isPaused(), !c.accepts);
    ASSERT_EQ(receiver->accepted.size(), c.accepts ? 1u : 0u);
    if (c.accepts) {
      EXPECT_GE(receiver->accepted[0] - shownAt, c.after);
      EXPECT_LT(receiver->accepted[0] - shownAt, c.after + 0.1);
      EXPECT_EQ(engine::Time::timeScale, 1);
    }
    // Two more seconds, to catch a repeated acceptance or a late one under "never".
    Frame(120);
    EXPECT_EQ(receiver->accepted.size(), c.accepts ? 1u : 0u) << "one answer per popup";
  }
}

TEST_F(PrivacyPopupStandInTest, ThePlayerAnswersInAPlainPlayAndCannotLeaveWithoutAccepting) {
  UsePlayerAnswers(true);
  // Left to the device, this would be accepted after 30 frames; the 120 run below show that the
  // setting is not used when the player answers.
  Install("accept", 0.5);
  std::vector<std::string> opened;
  engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  Show("Important Notice", /*pause=*/false);
  EXPECT_EQ(engine::Time::timeScale, 1) << "configured not to pause";
  Frame(120);
  EXPECT_TRUE(receiver->accepted.empty()) << "the device leaves the answer to the player";

  // Opening the dialog leaves the message empty; only a press outside or Escape fills it.
  EXPECT_EQ(TextOf(names::kMessage), "");
  Press(nullptr);
  EXPECT_EQ(TextOf(names::kMessage), "Please accept first.") << "a press outside";
  Press(names::kTermsButton);
  Press(names::kPrivacyButton);
  EXPECT_THAT(opened, ::testing::ElementsAre("http://127.0.0.1/tos", "http://127.0.0.1/pp"));
  // Following the links does not count as an answer, so the dialog is still there.
  EXPECT_TRUE(screen::Overlay::HasModalLayer());

  Press(names::kAcceptButton);
  Frame();
  EXPECT_EQ(receiver->accepted.size(), 1u);
  EXPECT_FALSE(screen::Overlay::HasModalLayer());
}

// The second show finds the layer open, so it only replaces the texts: still one layer and one
// hold on the pause, which a single acceptance can release.
TEST_F(PrivacyPopupStandInTest, EscapeShowsTheCancelMessageAndAShowWhileOpenKeepsOneDialog) {
  UsePlayerAnswers(true);
  Install("accept", 0.5);
  Show("First");
  Show("Second");
  EXPECT_EQ(screen::Overlay::OpenLayers().size(), 1u);
  EXPECT_EQ(TextOf(names::kTitle), "Second");
  EXPECT_EQ(screen::GamePause::holders(), 1);
  HoldKey(engine::KeyCode::Escape);
  Frame();
  ReleaseKey(engine::KeyCode::Escape);
  Frame();
  EXPECT_EQ(TextOf(names::kMessage), "Please accept first.");
  EXPECT_TRUE(receiver->accepted.empty());
}

// One argument instead of eight, and none instead of one. The count is checked before anything is
// posted to the main thread, so no dialog appears.
TEST_F(PrivacyPopupStandInTest, CallsWithTheWrongArgumentsFailAsOnThePlatform) {
  Install("accept", 0);
  engine::NativeClass popup(names::kClass);
  EXPECT_THROW(popup.CallStatic("ShowTosAndPrivacyPolicyPopup", std::string("only one")),
               engine::NativeException);
  EXPECT_THROW(popup.CallStatic("ConfigureTosAndPrivacyPolicyPopup"), engine::NativeException);
  EXPECT_FALSE(screen::Overlay::HasModalLayer());
}

}  // namespace
}  // namespace device
