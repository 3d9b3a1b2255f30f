#pragma once
// A fixture for tests of the SDK facade: a fresh engine and framework core with a consent service
// whose statuses the test sets (and whose questions it counts), a remote-configuration service the
// test answers, recording stand-ins of the outside attribution and social SDKs, and the facade's
// configuration property list given as key/value texts.
//
//   ZephTest: Configure({{"wait_for_deeplink", "TRUE"}}); StartCore(); consent().Change(...);
//             auto* sdk = ZephSDK::Instance(); AdvanceSeconds(3); ...

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/native/native_message.h"
#include "engine/testing/engine_test.h"
#include "framework/bridges/attribution_sdk.h"
#include "framework/bridges/firebase_remote_config_service.h"
#include "framework/bridges/outside_sdks.h"
#include "framework/bridges/social_sdk.h"
#include "framework/consent/consent_service.h"
#include "framework/core/core.h"
#include "framework/core/core_service.h"
#include "framework/core/service_registry.h"
#include "framework/testing/fake_consent_service.h"
#include "sdk/zeph_configuration.h"
#include "sdk/zeph_sdk.h"

namespace Talvex::Zeph::Testing {

// The consent service of the fixture: the fake of the framework's tests, counting its questions.
class CountingConsentService : public Quorvex::Testing::FakeConsentService {
 public:
  static constexpr const char* kTypeName = "Talvex.Zeph.Testing.CountingConsentService";
  std::vector<Quorvex::Privacy::ConsentType> asked;
  // When set, every question fails with this exception text.
  std::string failWith;

  engine::Task<Quorvex::Privacy::ConsentViewResult> AskForConsentAsync(
      Quorvex::Privacy::ConsentType consentType) override {
    asked.push_back(consentType);
    if (!failWith.empty())
      return engine::Task<Quorvex::Privacy::ConsentViewResult>::FromException(
          std::make_exception_ptr(std::runtime_error(failWith)));
    return FakeConsentService::AskForConsentAsync(consentType);
  }
};

// A remote-configuration service answered by the test.
class FakeRemoteConfigService : public Quorvex::CoreService,
                                public Quorvex::Firebase::IFirebaseRemoteConfigService {
 public:
  static constexpr const char* kTypeName = "Talvex.Zeph.Testing.FakeRemoteConfigService";
  bool initialized = false;
  int fetches = 0;
  Dictionary values;

  bool IsRemoteConfigInitialized() const override { return initialized; }
  bool IsRemoteConfigLoaded() const override { return !values.empty(); }
  const Dictionary& RemoteConfig() const override { return values; }
  void FetchRemoteConfig() override { ++fetches; }

  void Succeed(Dictionary fetched) {
    values = std::move(fetched);
    RemoteConfigLoadingSucceeded.Raise(values);
  }
  void Fail() { RemoteConfigLoadingFailed.Raise(); }
  void ReportInitialized() {
    initialized = true;
    FirebaseRemoteConfigInitializedSuccessful.Raise();
  }

 protected:
  void InitializeService() override {}
};

// The outside attribution SDK, recording.
class RecordingAttributionSdk : public Quorvex::Bridges::IAttributionSdk {
 public:
  std::vector<std::string> calls;
  std::map<std::string, std::string> additionalData;
  std::string receiver;

  void InitSdk(const std::string& devKey, const std::string& appId,
               const std::string& receiverObject) override {
    calls.push_back("initSDK " + devKey + " " + appId);
    receiver = receiverObject;
  }
  void SetCustomerUserId(const std::string& id) override { calls.push_back("setCustomerUserId " + id); }
  void StartSdk() override { calls.push_back("startSDK"); }
  std::string GetAppsFlyerId() const override { return "1700000000000-1234567"; }
  void SetAdditionalData(const std::map<std::string, std::string>& data) override {
    calls.push_back("setAdditionalData");
    additionalData = data;
  }
  void AttributeAndOpenStore(const std::string&, const std::string&,
                             const std::map<std::string, std::string>&) override {}
  void UpdateServerUninstallToken(const std::string&) override {}

  // The install's conversion data arrives (a message to the provider's object).
  void AnswerConversion(const std::string& json = R"({"af_status":"Organic"})") {
    engine::SendMessage(receiver, "onConversionDataSuccess", json);
  }
};

// The outside social SDK, recording; its initialisation completes when the test says.
class RecordingSocialSdk : public Quorvex::Bridges::ISocialSdk {
 public:
  std::vector<std::string> calls;
  bool initialized = false;
  std::function<void()> pending;

  bool IsInitialized() const override { return initialized; }
  void Init(const std::string& appId, std::function<void()> onInitComplete) override {
    calls.push_back("init " + appId);
    pending = std::move(onInitComplete);
  }
  void SetDataProcessingOptions(const std::vector<std::string>& options) override {
    calls.push_back("setDataProcessingOptions " + std::to_string(options.size()));
  }
  void SetAdvertiserTrackingEnabled(bool enabled) override {
    calls.push_back(std::string("setAdvertiserTrackingEnabled ") + (enabled ? "true" : "false"));
  }
  void CompleteInit() {
    initialized = true;
    if (auto done = std::move(pending)) done();
  }
};

class ZephTest : public engine::testing::EngineTest {
 protected:
  using ConsentType = Quorvex::Privacy::ConsentType;
  using ConsentStatus = Quorvex::Privacy::ConsentStatus;

  ZephTest() {
    Quorvex::Testing::FakeConsentService::ForgetStartStatuses();
    InstallOutsideSdks();
    PrepareCore(true);
  }
  ~ZephTest() override {
    ZephConfiguration::UseForTests(std::nullopt);
    Quorvex::Core::Reset();
    Quorvex::Core::UseServiceRegistry(nullptr);
    Quorvex::Core::UseLocalConfigText(std::nullopt);
  }

  // The configuration property list the facade will read (nothing set: the shipped resource).
  void Configure(std::map<std::string, std::string> values) {
    ZephConfiguration::UseForTests(ZephConfiguration(std::move(values)));
  }

  // Initialises the framework (prepared with the consent service and, unless RestartProgram said
  // otherwise, the remote-configuration service). True on success.
  bool StartCore() {
    int result = -1;
    Quorvex::Core::Initialize([&](bool ok) { result = ok ? 1 : 0; });
    return result == 1;
  }

  // A program restart on the same data folder: a new engine, core and outside SDKs, the core
  // initialised.
  void RestartProgram(bool withRemoteConfig = true) {
    Quorvex::Core::Reset();
    Restart();
    InstallOutsideSdks();
    PrepareCore(withRemoteConfig);
    StartCore();
  }

  // The services the core will start (add more before StartCore).
  Quorvex::ServiceRegistry& registry() { return registry_; }
  CountingConsentService& consent() { return *Quorvex::Core::GetService<CountingConsentService>(); }
  FakeRemoteConfigService& remote() { return *Quorvex::Core::GetService<FakeRemoteConfigService>(); }
  // Sets a status and announces it, as an answered question would.
  void Decide(ConsentType type, ConsentStatus status) { consent().ChangeConsentStatus(type, status); }

  engine::GameObject* Child(const std::string& name) { return engine::Scene::Find(name); }

  std::shared_ptr<RecordingAttributionSdk> attribution;
  std::shared_ptr<RecordingSocialSdk> social;

 private:
  // The services the core will find, and a local configuration that does not start it by itself.
  void PrepareCore(bool withRemoteConfig) {
    registry_ = Quorvex::ServiceRegistry();
    Quorvex::Privacy::RegisterConsentContract(registry_);
    registry_.RegisterClass<CountingConsentService, Quorvex::Privacy::IConsentService>(
        CountingConsentService::kTypeName);
    if (withRemoteConfig) {
      registry_.RegisterInterface<Quorvex::Firebase::IFirebaseRemoteConfigService>(
          Quorvex::Firebase::IFirebaseRemoteConfigService::kTypeName);
      registry_.RegisterClass<FakeRemoteConfigService, Quorvex::Firebase::IFirebaseRemoteConfigService>(
          FakeRemoteConfigService::kTypeName);
    }
    Quorvex::Core::UseServiceRegistry(&registry_);
    Quorvex::Core::UseLocalConfigText(R"({"servicesFacade":{"initializeCoreAutomatically":false},)"
                                      R"("diagnostics":{"throwExceptions":"true"}})");
  }

  void InstallOutsideSdks() {
    attribution = std::make_shared<RecordingAttributionSdk>();
    social = std::make_shared<RecordingSocialSdk>();
    Quorvex::Bridges::OutsideSdks::Install<Quorvex::Bridges::IAttributionSdk>(attribution);
    Quorvex::Bridges::OutsideSdks::Install<Quorvex::Bridges::ISocialSdk>(social);
  }

  Quorvex::ServiceRegistry registry_;
};

}  // namespace Talvex::Zeph::Testing
