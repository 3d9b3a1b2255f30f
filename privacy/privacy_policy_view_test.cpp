// The privacy popup view and the automatic ask at start-up, over a faked native popup.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/native/native_bridge.h"
#include "engine/settings/stored_settings.h"
#include "framework/bridges/native_proxy_utility.h"
#include "framework/core/core.h"
#include "framework/localization/localization_service.h"
#include "framework/metadata/application_metadata_service.h"
#include "privacy/privacy_policy_view.h"
#include "privacy/testing/consent_fixture.h"

namespace Quorvex::Privacy {
namespace {

using Testing::ConsentTest;
using ::testing::ElementsAre;
using CT = ConsentType;
using CS = ConsentStatus;

// The mask 23, that is 1 + 2 + 4 + 16; the missing bit 8 belongs to the advertising identifier,
// which has its own source of answers.
constexpr CT kPopupTypes = PrivacyPolicyView::kSupportedConsentTypes;

// An argument that isn't a string becomes a placeholder instead of being skipped, so the indices
// still match the native call's argument positions.
std::vector<std::string> Texts(const engine::testing::FakeNativeClass::Call& call) {
  std::vector<std::string> texts;
  for (const auto& arg : call.args) texts.push_back(arg.AsString() ? *arg.AsString() : "<not a text>");
  return texts;
}

class PrivacyPopupTest : public ConsentTest {};

// Follows one ask from the service to the popup and back: the mask is widened to the whole view
// entry, and the acceptance reaches the result, the change events and the stored settings.
TEST_F(PrivacyPopupTest, AskingForOneTypeShowsThePopupForAllFourAndAcceptanceGrantsThem) {
  ASSERT_TRUE(Start(PopupNode(/*automatic=*/false)));
  // Settles what is pending since the start, so the next answer can only belong to the ask below.
  AnswerAdvertising(false);
  std::vector<std::pair<CT, CS>> changes;
  service().ConsentStatusChanged.Subscribe([&](CT t, CS s) { changes.emplace_back(t, s); });

  // One type is asked for, yet the result further down holds four states, since the configured
  // entry covers all four.
  auto task = service().AskForConsentAsync(CT::Analytics);
  Frame();
  EXPECT_EQ(PopupShows(), 0) << "every ask waits for a fresh answer of the device";
  AnswerAdvertising(false);
  ASSERT_EQ(PopupShows(), 1);
  auto configure = popup->calls("ConfigureTosAndPrivacyPolicyPopup");
  ASSERT_EQ(configure.size(), 1u);
  EXPECT_EQ(*configure[0].args[0].AsBool(), true) << "the game pauses by default";
  EXPECT_THAT(Texts(popup->calls("ShowTosAndPrivacyPolicyPopup")[0]),
              ElementsAre("Important Notice",
                          "I confirm I have read and accept the Privacy Policy and Terms of Service.",
                          "Terms of Service", "Privacy Policy", "Accept & Continue", "http://127.0.0.1/tos",
                          "http://127.0.0.1/pp", "You need to accept the privacy policy first."));
  // The proxy object must exist while the popup is open, as the closing message is addressed to it
  // by name.
  ASSERT_NE(Native::NativeProxyUtility::Find(PrivacyPolicyView::kNativeProxyObjectName), nullptr);
  EXPECT_FALSE(task.IsCompleted());

  AcceptPopup();
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  const auto& states = *task.Result().ConsentsStates();
  EXPECT_THAT(
      states,
      ElementsAre(ConsentState(CT::PrivacyPolicy, CS::Granted), ConsentState(CT::Analytics, CS::Granted),
                  ConsentState(CT::Profiling, CS::Granted), ConsentState(CT::Over16YearsOld, CS::Granted)));
  // One change for each popup type. The advertising answer given during the ask repeats the
  // earlier one, so it adds no fifth.
  EXPECT_EQ(changes.size(), 4u);
  // 1 is the stored integer for Granted.
  for (CT t : {CT::PrivacyPolicy, CT::Analytics, CT::Profiling, CT::Over16YearsOld})
    EXPECT_EQ(engine::StoredSettings::GetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(t)), 1);
  EXPECT_EQ(Native::NativeProxyUtility::Find(PrivacyPolicyView::kNativeProxyObjectName), nullptr)
      << "the proxy object goes with the popup";
}

// With only the privacy policy stored, three types are still Unknown and the popup appears; with
// all four stored nothing is left to ask, and the automatic ask completes without a popup.
TEST_F(PrivacyPopupTest, TheAutomaticAskCoversOnlyWhatIsStillUnknownAndShowsAllFourStates) {
  struct Case {
    const char* name;
    std::vector<CT> stored;  // stored Granted before the start
    bool shown;
  };
  const Case cases[] = {
      {"a new install", {}, true},
      {"the privacy policy answered", {CT::PrivacyPolicy}, true},
      {"all four answered", {CT::PrivacyPolicy, CT::Analytics, CT::Profiling, CT::Over16YearsOld}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left its granted statuses in the stored settings, which would make the
    // next one look answered.
    engine::StoredSettings::DeleteAll();
    for (CT t : c.stored)
      engine::StoredSettings::SetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(t), 1);
    // Installs a new popup fake, so PopupShows counts from zero in each case.
    InstallFakes();
    ASSERT_TRUE(Start(PopupNode()));
    Frame(10);
    EXPECT_EQ(PopupShows(), 0) << "the automatic ask waits for the device's advertising answer";
    // This answer completes the start-up wait. In the last case no ask follows, and the second
    // call finds no popup to release.
    AnswerAdvertising(false);
    // ... and the ask it starts waits for a fresh one.
    AnswerAdvertising(false);
    ASSERT_EQ(PopupShows(), c.shown ? 1 : 0);
    if (c.shown) {
      AcceptPopup();
      EXPECT_TRUE(service().AutomaticAsk().IsCompletedSuccessfully());
    }
    EXPECT_TRUE(service().AutomaticAsk().IsCompleted());
    for (CT t : {CT::PrivacyPolicy, CT::Analytics, CT::Profiling, CT::Over16YearsOld})
      EXPECT_EQ(service().GetConsentStatus(t), CS::Granted);
    // Comes from the device's answer, not the popup: tracking that is not limited counts as
    // Granted.
    EXPECT_EQ(service().GetConsentStatus(CT::AdvertisingIdentifier), CS::Granted);
    Core::Reset();
  }
}

// Leaves out the view configurations altogether. The refusal is only logged, and the automatic ask
// still ends successfully.
TEST_F(PrivacyPopupTest, WithoutAViewListTheAutomaticAskConsidersEveryUnknownType) {
  ASSERT_TRUE(Start(R"({"consentStatusDataTypeName":"Quorvex.Privacy.PlayerPrefsConsentStatusData"})"));
  AnswerAdvertising(true);
  // No view covers them, so the ask of the four still Unknown is refused.
  EXPECT_TRUE(logs->Contains(
      "unable to ask for consent of type 'PrivacyPolicy, Analytics, Profiling, Over16YearsOld'"));
  // Limited ad tracking, the true passed above, is read as Denied.
  EXPECT_EQ(service().GetConsentStatus(CT::AdvertisingIdentifier), CS::Denied);
  EXPECT_TRUE(service().AutomaticAsk().IsCompletedSuccessfully());
}

// Uses a view directly, without the service, so no advertising answer has to come before the
// popup.
TEST_F(PrivacyPopupTest, ASecondShowWhileOpenIsRefusedAndTheOpenPopupStillAnswers) {
  ASSERT_TRUE(Start(PopupNode(false)));
  PrivacyPolicyView view;
  auto first = view.Show({ConsentState(CT::Analytics, CS::Unknown)});
  // The first Show has already run up to its await, so the popup is open and this call returns its
  // error at once, without a second native call.
  auto second = view.Show({ConsentState(CT::Analytics, CS::Unknown)});
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_EQ(second.Result().Error(), "Can't show multiple consent screens at once");
  EXPECT_EQ(PopupShows(), 1);
  EXPECT_TRUE(view.isShowing());
  AcceptPopup();
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_THAT(*first.Result().ConsentsStates(), ElementsAre(ConsentState(CT::Analytics, CS::Granted)));
  EXPECT_FALSE(view.isShowing());
  // A second acceptance (a late message) changes nothing, and the view can show again.
  AcceptPopup();
  // An empty list still opens the popup; the number of consents only shapes the result.
  auto again = view.Show({});
  EXPECT_FALSE(again.IsCompleted());
  EXPECT_EQ(PopupShows(), 2);
}

// Returns the key in angle brackets, so a text that went through the service can't be mistaken for
// a configured one.
class FakeLocalization : public CoreService, public Localization::ILocalizationService {
 public:
  std::string GetString(const std::string& key) override { return "<" + key + ">"; }

 protected:
  void InitializeService() override {}
};

// Runs all four combinations of service and flag. Only a flag without a service logs an error;
// only both together give localized texts.
TEST_F(PrivacyPopupTest, TheTextsComeFromTheLocalizationServiceOnlyWhenThereIsOneAndItIsAskedFor) {
  struct Case {
    const char* name;
    bool localization;
    bool useLocalizationModule;
    const char* title;
    bool errorLogged;
  };
  const Case cases[] = {{"no service, asked for", false, true, "Important Notice", true},
                        {"a service, asked for", true, true, "<pp_popup_title>", false},
                        {"a service, not asked for", true, false, "Important Notice", false},
                        {"no service, not asked for", false, false, "Important Notice", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registered before Start, because Start initialises Core from this registry.
    if (c.localization) {
      registry.RegisterInterface<Localization::ILocalizationService>(
          Localization::ILocalizationService::kTypeName);
      registry.RegisterClass<FakeLocalization, Localization::ILocalizationService>(
          "Quorvex.Testing.FakeLocalization");
    }
    InstallFakes();
    ASSERT_TRUE(Start(PopupNode(false), std::string(R"("core.default_pp_screen":{"useLocalizationModule":)") +
                                            (c.useLocalizationModule ? "true" : "false") +
                                            R"(,"pauseEngineWhenDisplayingPopup":false})"));
    // Drops the messages from the start, so the check below sees only what Show logs.
    logs->Clear();
    PrivacyPolicyView view;
    auto shown = view.Show({});
    ASSERT_EQ(PopupShows(), 1);
    auto texts = Texts(popup->calls("ShowTosAndPrivacyPolicyPopup")[0]);
    EXPECT_EQ(texts[0], c.title);
    // Index 7 is the cancel message, the last argument, after the two addresses at 5 and 6.
    if (c.localization && c.useLocalizationModule) {
      EXPECT_EQ(texts[7], "<pp_cancel_label>");
    }
    EXPECT_EQ(logs->Contains("There is no Localization module in the project. Check your Privacy Policy View "
                             "Config Node."),
              c.errorLogged);
    // The configured false replaces the default true on its way to the native call.
    EXPECT_EQ(*popup->calls("ConfigureTosAndPrivacyPolicyPopup")[0].args[0].AsBool(), false);
    AcceptPopup();
    Core::Reset();
    // A fresh registry keeps this case's localization service out of the next one; the
    // registrations made by the fixture's constructor must then be repeated.
    registry = ServiceRegistry();
    RegisterConsentService(registry);
    ApplicationMetadata::RegisterApplicationMetadataService(registry);
  }
}

// The failure arrives as an error inside a successfully completed task, not as an exception, and
// no status changes.
TEST_F(PrivacyPopupTest, APopupThatCannotBeShownAnswersAnErrorAndLeavesNothingOpen) {
  ASSERT_TRUE(Start(PopupNode(false)));
  AnswerAdvertising(false);
  // Done after the start, since the fixture's constructor registers the fake. The view's native
  // calls now fail inside its try block.
  engine::NativeBridge::Current().UnregisterClass(PrivacyPolicyView::kNativeClass);
  auto result = service().AskForConsentAsync(kPopupTypes);
  AnswerAdvertising(false);
  ASSERT_TRUE(result.IsCompletedSuccessfully());
  EXPECT_THAT(result.Result().Error(), ::testing::StartsWith("The privacy popup could not be shown: "));
  EXPECT_EQ(Native::NativeProxyUtility::Find(PrivacyPolicyView::kNativeProxyObjectName), nullptr);
  EXPECT_EQ(service().GetConsentStatus(CT::PrivacyPolicy), CS::Unknown);
}

}  // namespace
}  // namespace Quorvex::Privacy
