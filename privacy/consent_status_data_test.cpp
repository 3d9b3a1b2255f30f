// Where the statuses live: the device-backed advertising-identifier source and the data-service
// store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/native/native_bridge.h"
#include "engine/settings/stored_settings.h"
#include "framework/core/core.h"
#include "framework/data/data_container.h"
#include "framework/data/data_service.h"
#include "privacy/android_advertising_identifier_status_data.h"
#include "privacy/data_service_consent_status_data.h"
#include "privacy/testing/consent_fixture.h"

namespace Quorvex::Privacy {
namespace {

using Testing::ConsentTest;
using ::testing::ElementsAre;
using CT = ConsentType;
using CS = ConsentStatus;

// Spelled out instead of built by GetConsentStatusPrefKey, so a change to the stored key makes
// these tests fail.
const std::string kAdKey = "consent_status_AdvertisingIdentifier";

// Drives the device source directly, without a service or controller, so every lookup counted here
// comes from the test's own calls.
class AdvertisingSourceTest : public ConsentTest {
 protected:
  std::vector<CS> changes;
  std::unique_ptr<AndroidAdvertisingIdentifierStatusData> MakeSource() {
    auto source = std::make_unique<AndroidAdvertisingIdentifierStatusData>();
    // Subscribed before the first wait or read, so no report from the device can be missed.
    source->ConsentStatusChanged.Subscribe([this](CS s) { changes.push_back(s); });
    return source;
  }
};

TEST_F(AdvertisingSourceTest, LimitedTrackingIsDeniedAndLiftingItBeforeTheNextStartGrantsOnce) {
  {
    // The inner scope destroys the source before the restart, as the end of a run would.
    auto source = MakeSource();
    auto wait = source->WaitForInitialization();
    auto shared = source->WaitForInitialization();
    EXPECT_EQ(advertisementsInstance->Count("determineAdvertisingInfo"), 1)
        << "waits during a lookup share it";
    AnswerAdvertising(true);
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_TRUE(shared.IsCompletedSuccessfully());
    // Denied is stored as 2. The default of -1 sets a missing key apart from a stored 0, which
    // would mean Unknown.
    EXPECT_EQ(engine::StoredSettings::GetInt(kAdKey, -1), 2);
    EXPECT_THAT(changes, ElementsAre(CS::Denied));
  }
  // Begins a new run in which the stored settings survive but the fake device does not, so the
  // fakes are installed again.
  Restart();
  InstallFakes();
  changes.clear();
  auto source = MakeSource();
  EXPECT_EQ(source->GetConsentStatus(), CS::Denied) << "kept from the last run";
  auto wait = source->WaitForInitialization();
  AnswerAdvertising(false);
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
  // The stored Denied is compared with the reported Granted, which gives a single event for the
  // new run.
  EXPECT_THAT(changes, ElementsAre(CS::Granted));
  EXPECT_EQ(source->GetConsentStatus(), CS::Granted);
}

TEST_F(AdvertisingSourceTest, AnEqualReportRaisesNothingButStillEndsTheWait) {
  // 1 is Granted, the same status that an answer of false produces, so the report brings no
  // change.
  engine::StoredSettings::SetInt(kAdKey, 1);
  auto source = MakeSource();
  auto wait = source->WaitForInitialization();
  AnswerAdvertising(false);
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(source->isInitializing());
  // Every later wait asks the device afresh.
  auto next = source->WaitForInitialization();
  // The finished wait is not reused: the second call makes a second lookup and stays open until
  // that one is answered.
  EXPECT_EQ(advertisementsInstance->Count("determineAdvertisingInfo"), 2);
  EXPECT_FALSE(next.IsCompleted());
}

TEST_F(AdvertisingSourceTest, ReadingBeforeAnyReportStartsALookupAndWritingIsRefused) {
  auto source = MakeSource();
  // A read does not wait. With nothing stored it returns Unknown at once and starts a lookup,
  // whose answer a later read will see.
  EXPECT_EQ(source->GetConsentStatus(), CS::Unknown);
  EXPECT_EQ(advertisementsInstance->Count("determineAdvertisingInfo"), 1);
  EXPECT_EQ(source->GetConsentStatus(), CS::Unknown);
  EXPECT_EQ(advertisementsInstance->Count("determineAdvertisingInfo"), 1) << "one lookup at a time";
  source->SetConsentStatus(CS::Granted);
  EXPECT_TRUE(
      logs->Contains("You can't set advertising identifier consent status on Android. This action will "
                     "have no effect!"));
  // The refused write must leave no key behind, or the next run would read a status the device
  // never gave.
  EXPECT_FALSE(engine::StoredSettings::HasKey(kAdKey));
  // Answers the lookup that the first read started; no wait was ever requested.
  AnswerAdvertising(true);
  EXPECT_EQ(source->GetConsentStatus(), CS::Denied);
}

TEST_F(AdvertisingSourceTest, ALookupThatCannotBeMadeFailsTheWaitAndTheNextOneTriesAgain) {
  // Without the Java class the lookup cannot be made, so the task is already faulted on return
  // instead of staying open for ever.
  engine::NativeBridge::Current().UnregisterClass(
      AndroidAdvertisingIdentifierStatusData::AdvertisementsJavaClass);
  auto source = MakeSource();
  auto wait = source->WaitForInitialization();
  ASSERT_TRUE(wait.IsFaulted());
  // The flag must be cleared on failure too; otherwise the next wait would join a lookup that
  // nobody will answer.
  EXPECT_FALSE(source->isInitializing());
  InstallFakes();
  auto again = source->WaitForInitialization();
  AnswerAdvertising(false);
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(AdvertisingSourceTest, TheSourceGoingAwayDropsItsOpenWait) {
  auto source = MakeSource();
  auto wait = source->WaitForInitialization();
  // Holding the listener keeps it alive past the source, as a platform call still in progress
  // would.
  auto listener = pendingLookups.front();
  source.reset();
  // A late answer reaches a disconnected listener and nothing else.
  EXPECT_NO_THROW(
      listener->Callback("onAdvertisingIdentifierStatusReceived", std::string("id"), std::string(), true));
  Frame();
  // The wait is dropped, neither completed nor faulted, so code behind it does not run after the
  // source has gone.
  EXPECT_FALSE(wait.IsCompleted());
  EXPECT_FALSE(engine::StoredSettings::HasKey(kAdKey));
}

// ---- the data-service store ------------------------------------------------------------------

class DataServiceStoreTest : public ConsentTest {
 public:
  // Registering only makes the data service available. The configuration has to select it as well,
  // which UseLocalDataService does.
  DataServiceStoreTest() { Data::RegisterDataService(registry); }
  // Public and static so that the fixture with the slow data service can use the same node.
  static std::string StoreNode() {
    return R"({"consentTypeViewConfigurations":[],)"
           R"("consentStatusDataTypeName":"Quorvex.Privacy.DataServiceConsentStatusData"})";
  }
  void UseLocalDataService() {
    // Becomes part of the configuration, so it has to be set before Start.
    servicesFacadeExtra = R"("servicesConfig":{"dataServiceType":"Quorvex.Data.LocalDataService"})";
  }
};

TEST_F(DataServiceStoreTest, WithoutADataServiceTheStoreCannotBeMadeAndStatusesAreNotKept) {
  // The start succeeds although the store cannot be made; the service then runs with a controller
  // that has no store.
  ASSERT_TRUE(Start(StoreNode()));
  EXPECT_TRUE(
      logs->Contains("DataServiceConsentStatusData requires Data module that is not installed. Either "
                     "install Data module or "
                     "change '$consentStatusDataTypeName' in '$ConsentConfigNode'."));
  EXPECT_TRUE(
      logs->Contains("ConsentStatusController could not create instance of "
                     "'Quorvex.Privacy.DataServiceConsentStatusData'."));
  service().SetConsentStatus(CT::Analytics, CS::Granted);
  EXPECT_EQ(service().GetConsentStatus(CT::Analytics), CS::Unknown);
}

TEST_F(DataServiceStoreTest, StatusesRoundTripThroughTheDefaultContainerFile) {
  UseLocalDataService();
  ASSERT_TRUE(Start(StoreNode()));
  auto* store = service().StatusController()->store();
  ASSERT_NE(store, nullptr);
  auto ready = store->WaitForInitialization();
  EXPECT_TRUE(ready.IsCompletedSuccessfully()) << "the container was loaded at the data service's start";
  // Written to the store directly, so the file check below covers the store and the data service
  // without the ask logic.
  store->SetConsentStatus(CT::Profiling, CS::Denied);
  auto saved = store->SaveConsentStatuses();
  ASSERT_TRUE(saved.IsCompletedSuccessfully());
  EXPECT_TRUE(saved.Result());
  std::ifstream file(Data::LocalDataService::ContainerPath("local"));
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Denied is written as the integer 2 under the same key form that the settings use.
  EXPECT_NE(text.find("\"consent_status_Profiling\": 2"), std::string::npos) << text;

  Restart();
  InstallFakes();
  ASSERT_TRUE(Start(StoreNode()));
  EXPECT_EQ(service().GetConsentStatus(CT::Profiling), CS::Denied);
  // A type that was never written has no entry in the file and reads as Unknown.
  EXPECT_EQ(service().GetConsentStatus(CT::Analytics), CS::Unknown);
}

// A data service whose container is loaded late, or that has no container key.
class SlowDataService : public CoreService, public Data::IDataService {
 public:
  // Static because the core creates the service, so a test has to choose the key before the start.
  static inline std::string containerKey = "slow";
  std::string DefaultLocalContainerKey() const override { return containerKey; }
  bool IsContainerInitialized(const std::string&) const override { return loaded; }
  int GetInt(const std::string&, const std::string& key, int defaultValue) override {
    return values.count(key) ? values[key] : defaultValue;
  }
  void SetInt(const std::string&, const std::string& key, int value) override { values[key] = value; }
  // Calls back before returning, so a save task is already complete when the store hands it out.
  void SaveContainer(const std::string&, std::function<void(bool)> done) override { done(saveResult); }
  void FinishLoading(const std::string& key) {
    // Only the service's own key marks the container as loaded, but the event below is raised for
    // any key. The flag is set first so that a handler checking it sees the new state.
    loaded = key == containerKey || loaded;
    ContainerInitialized.Raise(key);
  }
  bool loaded = false;
  bool saveResult = false;
  std::map<std::string, int> values;

 protected:
  void InitializeService() override {}
};

class SlowDataServiceTest : public ConsentTest {
 protected:
  // Registers only this implementation of the data service interface, so the store under test gets
  // the slow one.
  SlowDataServiceTest() {
    registry.RegisterInterface<Data::IDataService>(Data::IDataService::kTypeName);
    registry.RegisterClass<SlowDataService, Data::IDataService>("Quorvex.Testing.SlowDataService");
    SlowDataService::containerKey = "slow";
  }
  SlowDataService& data() { return *Core::GetService<SlowDataService>(); }
};

TEST_F(SlowDataServiceTest, TheStoreWaitsForItsOwnContainerAndReportsAFailedSave) {
  ASSERT_TRUE(Start(DataServiceStoreTest::StoreNode()));
  auto* store = service().StatusController()->store();
  ASSERT_NE(store, nullptr);
  auto ready = store->WaitForInitialization();
  // The event names a different container, so the store must compare keys and go on waiting.
  data().FinishLoading("another");
  EXPECT_FALSE(ready.IsCompleted());
  data().FinishLoading("slow");
  EXPECT_TRUE(ready.IsCompletedSuccessfully());
  EXPECT_TRUE(data().ContainerInitialized.empty()) << "unsubscribed once its container is in";
  auto saved = store->SaveConsentStatuses();
  ASSERT_TRUE(saved.IsCompletedSuccessfully());
  // The data service reports failure by default, and the store passes that on as a false result,
  // not as a faulted task.
  EXPECT_FALSE(saved.Result());
}

TEST_F(SlowDataServiceTest, WithoutAContainerKeyReadsAreUnknownAndLogged) {
  SlowDataService::containerKey = "";
  ASSERT_TRUE(Start(DataServiceStoreTest::StoreNode()));
  auto* store = service().StatusController()->store();
  store->SetConsentStatus(CT::Analytics, CS::Granted);
  EXPECT_EQ(store->GetConsentStatus(CT::Analytics), CS::Unknown);
  EXPECT_TRUE(
      logs->Contains("DataServiceConsentStatusData requires 'DefaultLocalContainerKey' to be set. "
                     "Setting/Getting status of consents will not work."));
  // The write is dropped before it reaches the data service, so nothing ends up under an unusable
  // container.
  EXPECT_TRUE(data().values.empty());
}

TEST(DataContainerText, OnlyObjectsOfIntegersAreRead) {
  struct Case {
    const char* text;
    bool read;
    std::size_t values;
    std::size_t problems;
  };
  // The third text is a valid object in which no value fits: a fraction, a string, a nested object
  // and a number too large for a 32-bit int. It is read with no values and four problems. An array
  // or broken text is not read at all and reports no problems.
  for (const Case& c : {Case{R"({"a":1,"b":-2})", true, 2, 0}, Case{"{}", true, 0, 0},
                        Case{R"({"a":1.5,"b":"2","c":{"d":1},"e":99999999999})", true, 0, 4},
                        Case{"[1,2]", false, 0, 0}, Case{"{\"a\":", false, 0, 0}, Case{"", false, 0, 0}}) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> problems;
    auto values = Data::ParseContainer(c.text, &problems);
    ASSERT_EQ(values.has_value(), c.read);
    // Texts that were not read have nothing more to compare.
    if (!values) continue;
    EXPECT_EQ(values->size(), c.values);
    EXPECT_EQ(problems.size(), c.problems);
    EXPECT_EQ(Data::ParseContainer(Data::FormatContainer(*values)), values) << "written text reads back";
  }
}

}  // namespace
}  // namespace Quorvex::Privacy
