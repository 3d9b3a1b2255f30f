// The consent service: masks, asking through views in priority order, applying answers, the
// automatic ask at start-up, and the configuration's errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/settings/stored_settings.h"
#include "framework/core/core.h"
#include "framework/core/type_registry.h"
#include "privacy/consent_priority.h"
#include "privacy/testing/consent_fixture.h"

namespace Quorvex::Privacy {
namespace {

using Testing::ConsentTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using CT = ConsentType;
using CS = ConsentStatus;

// ---- scripted views and a counting store, named in the configuration like the real ones -------

struct ViewScript {
  // What the view claims to handle, set apart from the mask the configuration gives it, so a test
  // can make the two disagree. Mask 23 on a view that claims only AdvertisingIdentifier ends in
  // the invalid consent type error.
  ConsentType supported = ConsentType::None;
  std::string error;  // answered instead of states when set
  // One status for every state the view is shown. Which consents change therefore depends only on
  // how this value differs from the statuses held before the ask.
  ConsentStatus answer = ConsentStatus::Granted;
  // One inner list per Show call, holding the states as they were passed in, so the outer size is
  // the number of calls.
  std::vector<std::vector<ConsentState>> shown;
};
// Shared by both scripted views, because each view's own record of calls cannot tell which view
// came first. It outlives a test and is cleared by the fixture's constructor.
std::vector<std::string> gShowOrder;

// The service makes view objects itself from a type name, so a test never holds one and reaches it
// only through static members. The integer parameter yields two distinct types, each with its own
// script and name.
template <int N>
class ScriptedView : public IConsentView {
 public:
  static inline ViewScript script;
  static constexpr const char* kName = N == 1 ? "Quorvex.Testing.FirstView" : "Quorvex.Testing.SecondView";
  ConsentType SupportedConsentTypes() const override { return script.supported; }
  // Records the call before looking at the scripted error, so a failing view still appears in the
  // show order. The returned task is already complete, which means an ask never stays suspended at
  // a view and tests need no extra frame for it.
  engine::Task<ConsentViewResult> Show(std::vector<ConsentState> states) override {
    script.shown.push_back(states);
    gShowOrder.push_back(kName);
    if (!script.error.empty())
      return engine::Task<ConsentViewResult>::FromResult(ConsentViewResult(script.error));
    std::vector<ConsentState> answered;
    // Keeps the type of each shown state and replaces its status, so the answer covers exactly the
    // types that were shown.
    for (auto& s : states) answered.emplace_back(s.ConsentType(), script.answer);
    return engine::Task<ConsentViewResult>::FromResult(ConsentViewResult(answered));
  }
};
using FirstView = ScriptedView<1>;
using SecondView = ScriptedView<2>;

// The controller creates the store by name, so the contents and the save counter are static. A
// test can fill `values` before the start and read both afterwards.
class CountingStore : public IConsentStatusData {
 public:
  static constexpr const char* kName = "Quorvex.Testing.CountingStore";
  static inline std::map<ConsentType, ConsentStatus> values;
  static inline int saves = 0;
  engine::Task<> WaitForInitialization() override { return engine::Task<>::FromResult({}); }
  // Checks for the key first because indexing the map would insert an entry for a type that was
  // never written.
  ConsentStatus GetConsentStatus(ConsentType t) override { return values.count(t) ? values[t] : CS::Unknown; }
  void SetConsentStatus(ConsentType t, ConsentStatus s) override { values[t] = s; }
  engine::Task<bool> SaveConsentStatuses() override {
    // Counts saves apart from writes. Tests use this to tell a status that was merely set from one
    // that an ask also saved.
    ++saves;
    return engine::Task<bool>::FromResult(true);
  }
};

// Builds one view entry as JSON with the mask as a plain integer. The masks used below are 8 for
// AdvertisingIdentifier and 23, which is 1 + 2 + 4 + 16, for the other four types. The view name
// is inserted without escaping, so it must not contain quotes.
std::string Entry(int mask, const char* view, bool automatic = false) {
  return std::string(R"({"consentType":)") + std::to_string(mask) + R"(,"consentViewTypeName":")" + view +
         R"(","askForConsentAutomatically":)" + (automatic ? "true" : "false") + "}";
}
std::string Node(const std::vector<std::string>& entries, const char* store = CountingStore::kName,
                 const char* management = "") {
  std::string list;
  // The comma goes in front of an entry and is left out while the list is still empty, so neither
  // one entry nor several leave a stray comma that would break the JSON.
  for (auto& e : entries) list += (list.empty() ? "" : ",") + e;
  return R"({"consentTypeViewConfigurations":[)" + list + R"(],"consentStatusDataTypeName":")" + store +
         R"(","consentManagementViewTypeName":")" + management + R"("})";
}

// Fixture that puts the scripted views and the counting store where the configuration can name
// them. Tests set the scripts, start the service with a node, and subscribe to changes only after
// that.
class ConsentServiceTest : public ConsentTest {
 protected:
  ConsentServiceTest() {
    // Registration has to precede the start, since the service and its controller look these types
    // up by name while initialising.
    TypeRegistry::Register<FirstView, IConsentView>(FirstView::kName);
    TypeRegistry::Register<SecondView, IConsentView>(SecondView::kName);
    TypeRegistry::Register<CountingStore, IConsentStatusData>(CountingStore::kName);
    // The scripts, the show order and the store contents are static and would otherwise carry one
    // test's answers into the next.
    FirstView::script = {};
    SecondView::script = {};
    gShowOrder.clear();
    CountingStore::values.clear();
    CountingStore::saves = 0;
  }
  // Starts and lets the device answer the start-up's advertising lookup.
  void StartAnswered(const std::string& node) {
    ASSERT_TRUE(Start(node));
    // False means that tracking is not limited, which the device source reports as Granted. Every
    // test using this helper therefore begins with AdvertisingIdentifier Granted and the store's
    // types as seeded.
    AnswerAdvertising(false);
  }
  std::vector<std::pair<CT, CS>> RecordChanges() {
    // Subscribing after the start keeps the device's first report out of `changes`, so the list
    // holds only what the test itself causes.
    service().ConsentStatusChanged.Subscribe([this](CT t, CS s) { changes.emplace_back(t, s); });
    return {};
  }
  // Asks, and lets the device answer the lookup that every ask waits for.
  ConsentViewResult Ask(CT mask) {
    // The ask must be started before the device answers, because the answer completes the lookup
    // that the ask is waiting for.
    auto task = service().AskForConsentAsync(mask);
    AnswerAdvertising(false);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    return task.Result();
  }
  std::vector<std::pair<CT, CS>> changes;
};

// Text follows the bit values, while priority has an order of its own: AdvertisingIdentifier is
// bit 8 with index 4, yet Over16YearsOld is bit 16 with index 3. A mask takes the smallest index
// among its types, so the two together give 3. None and the unknown bit 32 get INT32_MAX and sort
// last.
TEST(ConsentTypes, TextFormsPriorityAndStoredKeys) {
  struct Case {
    CT mask;
    const char* text;
    std::int32_t priority;
  };
  for (const Case& c :
       {Case{CT::None, "None", INT32_MAX}, Case{CT::PrivacyPolicy, "PrivacyPolicy", 0},
        Case{CT::PrivacyPolicy | CT::Analytics, "PrivacyPolicy, Analytics", 0},
        Case{static_cast<CT>(23), "PrivacyPolicy, Analytics, Profiling, Over16YearsOld", 0},
        Case{CT::AdvertisingIdentifier, "AdvertisingIdentifier", 4},
        Case{CT::Over16YearsOld | CT::AdvertisingIdentifier, "AdvertisingIdentifier, Over16YearsOld", 3},
        Case{CT::All, "All", 0}, Case{static_cast<CT>(32), "32", INT32_MAX}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToString(c.mask), c.text);
    EXPECT_EQ(PriorityIndex(c.mask), c.priority);
  }
  // The key contains the type's text form, so changing that text would make answers already stored
  // under the old key read as Unknown.
  EXPECT_EQ(ConsentStatusDataUtility::GetConsentStatusPrefKey(CT::Over16YearsOld),
            "consent_status_Over16YearsOld");
}

TEST_F(ConsentServiceTest, GetOfAMaskWarnsAndSetOfAMaskWritesEachTypeWithoutAnEvent) {
  StartAnswered(Node({Entry(23, FirstView::kName)}));
  RecordChanges();
  // None and All are refused like a pair of types, since a read needs exactly one type.
  for (CT mask : {CT::PrivacyPolicy | CT::Analytics, CT::None, CT::All}) {
    // Cleared on each pass so that a warning from the previous mask cannot satisfy the check.
    logs->Clear();
    EXPECT_EQ(service().GetConsentStatus(mask), CS::Unknown);
    EXPECT_TRUE(logs->Contains(
        "ConsentService GetConsentStatus invalid 'consentType'. GetConsentStatus method does not support "
        "'consentType' parameter in form of bitmask."));
  }
  // Writing accepts a mask where reading does not, and sets each contained type. A direct write
  // neither raises the event nor saves; both belong to applying an ask's answer.
  service().SetConsentStatus(CT::PrivacyPolicy | CT::Analytics, CS::Denied);
  EXPECT_EQ(service().GetConsentStatus(CT::PrivacyPolicy), CS::Denied);
  EXPECT_EQ(service().GetConsentStatus(CT::Analytics), CS::Denied);
  EXPECT_EQ(service().GetConsentStatus(CT::Profiling), CS::Unknown);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(CountingStore::saves, 0);
}

TEST_F(ConsentServiceTest, AskingForNoneAsksNoViewAndAnswersAnEmptyList) {
  StartAnswered(Node({Entry(23, FirstView::kName)}));
  // None contains no unsupported type, so it passes the check that would reject it and yields an
  // empty list instead of an error.
  auto result = Ask(CT::None);
  EXPECT_FALSE(result.HasError());
  EXPECT_TRUE(result.ConsentsStates()->empty());
  EXPECT_TRUE(gShowOrder.empty());
}

TEST_F(ConsentServiceTest, ViewsAreConsultedInPriorityOrderEachWithAllItsTypes) {
  FirstView::script.supported = CT::AdvertisingIdentifier;
  SecondView::script.supported = static_cast<CT>(23);
  // The advertising identifier's view is listed first, yet consulted last.
  StartAnswered(
      Node({Entry(8, FirstView::kName), Entry(1, SecondView::kName), Entry(22, SecondView::kName)}));
  // Three entries name two view types. Masks 1 and 22 join to 23 with priority index 0, which
  // places that view ahead of the one with mask 8 and index 4.
  ASSERT_EQ(service().ConsentViews().size(), 2u);
  EXPECT_EQ(service().ConsentViews()[0].consentType, static_cast<CT>(23))
      << "the masks of one view are joined";
  RecordChanges();
  auto result = Ask(CT::All);
  EXPECT_THAT(gShowOrder, ElementsAre(SecondView::kName, FirstView::kName));
  ASSERT_EQ(SecondView::script.shown.size(), 1u);
  EXPECT_EQ(SecondView::script.shown[0].size(), 4u);
  ASSERT_FALSE(result.HasError());
  // Four states from the first view and one from the second are merged into a single answer.
  EXPECT_EQ(result.ConsentsStates()->size(), 5u);
  // The advertising identifier was Granted by the device already; the other four change.
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_EQ(CountingStore::saves, 1) << "one save after the walk";

  // Asking for one type still shows the view every type it covers.
  gShowOrder.clear();
  Ask(CT::Analytics);
  EXPECT_THAT(gShowOrder, ElementsAre(SecondView::kName));
  EXPECT_EQ(SecondView::script.shown.back().size(), 4u);
}

TEST_F(ConsentServiceTest, AnUnchangedAnswerLogsNothingRaisesNothingAndSavesNothing) {
  SecondView::script.supported = static_cast<CT>(23);
  SecondView::script.answer = CS::Denied;
  // Seeded before the start with the same status the view will give, so comparing the answer with
  // the statuses held before finds no difference and there is nothing to save.
  CountingStore::values = {{CT::PrivacyPolicy, CS::Denied},
                           {CT::Analytics, CS::Denied},
                           {CT::Profiling, CS::Denied},
                           {CT::Over16YearsOld, CS::Denied}};
  StartAnswered(Node({Entry(23, SecondView::kName)}));
  RecordChanges();
  logs->Clear();
  auto result = Ask(static_cast<CT>(23));
  EXPECT_FALSE(result.HasError());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(CountingStore::saves, 0);
  EXPECT_FALSE(logs->Contains("status changed"));
}

TEST_F(ConsentServiceTest, AChangedAdvertisingIdentifierStateIsAnnouncedThoughTheDeviceIgnoresTheWrite) {
  FirstView::script.supported = CT::AdvertisingIdentifier;
  FirstView::script.answer = CS::Denied;
  StartAnswered(Node({Entry(8, FirstView::kName)}));
  RecordChanges();
  // The device has reported Granted and the view answers Denied. The event depends on the answer
  // differing from the earlier snapshot, not on the write taking effect, so it is raised even
  // though the source refuses the write.
  Ask(CT::AdvertisingIdentifier);
  EXPECT_THAT(changes, ElementsAre(std::pair{CT::AdvertisingIdentifier, CS::Denied}));
  EXPECT_EQ(service().GetConsentStatus(CT::AdvertisingIdentifier), CS::Granted)
      << "the device's answer stands";
  EXPECT_TRUE(logs->Contains("You can't set advertising identifier consent status on Android."));
}

TEST_F(ConsentServiceTest, FailedAsksAnswerTheirErrorAndChangeNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    CT asked;
    const char* error;
    const char* logged;
  };
  const Case cases[] = {
      {"a type no view covers",
       {Entry(23, SecondView::kName)},
       CT::AdvertisingIdentifier,
       "Unable to ask for consent. Unsupported consent type.",
       "ConsentService AskForConsentAsync unable to ask for consent of type 'AdvertisingIdentifier'. "
       "Supported "
       "consent types are 'PrivacyPolicy, Analytics, Profiling, Over16YearsOld'."},
      {"a view configured beyond what it supports",
       {Entry(23, FirstView::kName)},
       CT::Analytics,
       "Configuration error. Invalid consent type for view.",
       "ConsentService AskForConsentAsync 'FirstView' does not support consent types 'Analytics'. Asking for "
       "consent type 'Analytics' failed."},
      {"the second view fails",
       {Entry(23, SecondView::kName), Entry(8, FirstView::kName)},
       CT::All,
       "the user closed it",
       "Result is an error: 'the user closed it'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirstView::script = {};
    FirstView::script.supported = CT::AdvertisingIdentifier;
    // Only the last case gives FirstView an error. There SecondView has already answered Granted
    // for four types when FirstView fails, which shows that a walk is applied as a whole or not at
    // all.
    FirstView::script.error = std::string(c.name) == "the second view fails" ? "the user closed it" : "";
    SecondView::script = {};
    SecondView::script.supported = static_cast<CT>(23);
    StartAnswered(Node(c.entries));
    RecordChanges();
    logs->Clear();
    auto result = Ask(c.asked);
    EXPECT_EQ(result.Error(), c.error);
    EXPECT_FALSE(result.ConsentsStates().has_value());
    EXPECT_THAT(logs->Messages(), ::testing::Contains(HasSubstr(c.logged)));
    EXPECT_TRUE(changes.empty()) << "nothing collected is applied";
    // In the last case this type had been answered Granted by the first view consulted, and it
    // still reads Unknown.
    EXPECT_EQ(service().GetConsentStatus(CT::PrivacyPolicy), CS::Unknown);
    changes.clear();
    // Ends this pass's service so that the next case can start one with its own entries.
    Core::Reset();
  }
}

TEST_F(ConsentServiceTest, AnUnsupportedTypeIsAnsweredAtOnceWithoutWaitingForTheDevice) {
  ASSERT_TRUE(Start(Node({Entry(23, SecondView::kName)})));
  // The device has not answered the start-up's lookup, so the statuses are not ready.
  auto unsupported = service().AskForConsentAsync(CT::AdvertisingIdentifier);
  EXPECT_TRUE(unsupported.IsCompleted());
  EXPECT_EQ(unsupported.Result().Error(), "Unable to ask for consent. Unsupported consent type.");
  SecondView::script.supported = static_cast<CT>(23);
  auto supported = service().AskForConsentAsync(CT::Analytics);
  // Passing frames alone must not complete the ask; only the device's answer below does.
  Frame(5);
  EXPECT_FALSE(supported.IsCompleted()) << "a supported ask waits for the statuses";
  AnswerAdvertising(false);
  EXPECT_TRUE(supported.IsCompletedSuccessfully());
}

TEST_F(ConsentServiceTest, ConfigurationProblemsAreLoggedAndLeaveWhatCanWork) {
  // A name that resolves to no view, an entry without a name, an unknown store.
  SecondView::script.supported = static_cast<CT>(23);
  ASSERT_TRUE(Start(Node({Entry(8, "Quorvex.Privacy.NoSuchView"), Entry(4, ""), Entry(23, SecondView::kName)},
                         "Quorvex.Privacy.NoSuchStore")));
  EXPECT_THAT(logs->Messages(),
              ::testing::Contains(
                  HasSubstr("ConsentService consent view type 'Quorvex.Privacy.NoSuchView' not found. "
                            "Check 'ConsentConfigNode'.")));
  EXPECT_THAT(logs->Messages(), ::testing::Contains(HasSubstr(
                                    "ConsentStatusController could not create instance of "
                                    "'Quorvex.Privacy.NoSuchStore'. Consent statuses won't be saved.")));
  // The entry with mask 8 names a view that cannot be found, so its type is not counted as
  // supported and only 23 remains.
  EXPECT_EQ(service().SupportedConsentTypes(), static_cast<CT>(23));
  AnswerAdvertising(false);
  auto result = Ask(CT::Analytics);
  EXPECT_FALSE(result.HasError()) << "the view still answers";
  EXPECT_EQ(service().GetConsentStatus(CT::Analytics), CS::Unknown) << "without a store nothing is kept";
  EXPECT_EQ(service().GetConsentStatus(CT::AdvertisingIdentifier), CS::Granted) << "the device source works";
}

TEST_F(ConsentServiceTest, WithoutAConsentNodeTheServiceStartsWithNothingToAsk) {
  ASSERT_TRUE(Start(""));
  EXPECT_TRUE(
      logs->Contains("'ConsentConfigNode' is not set up. This is required for ConsentService to work."));
  EXPECT_TRUE(service().IsInitialized());
  EXPECT_EQ(service().StatusController(), nullptr);
  EXPECT_EQ(service().GetConsentStatus(CT::Analytics), CS::Unknown);
  // With no views the supported mask is None, so the ask is rejected before anything touches the
  // absent controller.
  EXPECT_EQ(Ask(CT::Analytics).Error(), "Unable to ask for consent. Unsupported consent type.");
  EXPECT_TRUE(advertisementsInstance->calls().empty()) << "no controller, no device lookup";
}

TEST_F(ConsentServiceTest, TheManagementViewShowsAllFiveTypesAndItsAnswerIsApplied) {
  StartAnswered(Node({}));
  EXPECT_EQ(Ask(CT::None).ConsentsStates()->size(), 0u);
  auto none = service().OpenConsentManagementAsync();
  EXPECT_EQ(none.Result().Error(), "Configuration consent view is not configured.");
  // The service must be taken down before it can be started again with a management view in its
  // node.
  Core::Reset();

  FirstView::script.supported = CT::None;  // not checked for the management view
  FirstView::script.answer = CS::Denied;
  StartAnswered(Node({}, CountingStore::kName, FirstView::kName));
  RecordChanges();
  auto managed = service().OpenConsentManagementAsync();
  // Complete without another device answer, unlike an ask, which waits for a fresh lookup.
  ASSERT_TRUE(managed.IsCompletedSuccessfully());
  ASSERT_EQ(FirstView::script.shown.size(), 1u);
  EXPECT_EQ(FirstView::script.shown[0].size(), 5u);
  EXPECT_EQ(service().GetConsentStatus(CT::Profiling), CS::Denied);
  // Four types go from Unknown to Denied and AdvertisingIdentifier is answered Denied against the
  // device's Granted, which makes five changes.
  EXPECT_EQ(changes.size(), 5u);
}

}  // namespace
}  // namespace Quorvex::Privacy
