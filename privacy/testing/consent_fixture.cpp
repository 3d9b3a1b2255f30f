/*
 * Runs the consent service in tests against faked native classes and a registry of the test's own.
 * InstallFakes sets up the popup and the advertising lookup, and Start builds the configuration
 * text and initialises Core from it. Lookups then stay parked in pendingLookups until
 * AnswerAdvertising releases them, and AcceptPopup plays the user's acceptance. A test thus
 * decides when each outside answer arrives.
 */
#include "privacy/testing/consent_fixture.h"

#include "engine/native/native_message.h"
#include "engine/native/native_proxy.h"
#include "framework/core/core.h"
#include "framework/metadata/application_metadata_service.h"
#include "privacy/android_advertising_identifier_status_data.h"
#include "privacy/privacy_policy_view.h"

namespace Quorvex::Privacy::Testing {

ConsentTest::ConsentTest() {
  RegisterConsentService(registry);
  ApplicationMetadata::RegisterApplicationMetadataService(registry);
  InstallFakes();
  logs = std::make_unique<Quorvex::Testing::LogCapture>();
}

// Core was given a pointer to the registry member, so it is reset and detached before that member
// is destroyed.
ConsentTest::~ConsentTest() {
  Core::Reset();
  Core::UseServiceRegistry(nullptr);
  Core::UseLocalConfigText(std::nullopt);
}

void ConsentTest::InstallFakes() {
  // Listeners parked by an earlier case must not be answered in the next.
  pendingLookups.clear();
  popup = engine::testing::FakeNativeClass::Register(PrivacyPolicyView::kNativeClass);
  popup->Answer("ConfigureTosAndPrivacyPolicyPopup").Answer("ShowTosAndPrivacyPolicyPopup");
  advertisements = engine::testing::FakeNativeClass::Register(
      AndroidAdvertisingIdentifierStatusData::AdvertisementsJavaClass);
  // The class and the object returned by getInstance are separate fakes: static calls go to the
  // first, instance calls to the second.
  advertisementsInstance = std::make_shared<engine::testing::FakeNativeClass>(
      AndroidAdvertisingIdentifierStatusData::AdvertisementsJavaClass);
  advertisements->Answer("getInstance", engine::NativeValue(advertisementsInstance));
  // Shared by the two handlers below, which outlive this method: one stores the listener, the
  // other reads it.
  auto listener = std::make_shared<engine::NativeValue::Proxy>();
  advertisementsInstance->Answer("setEngineProxyListener", [listener](const engine::NativeArgs& args) {
    *listener = args.Proxy(0);
    return engine::NativeValue();
  });
  advertisementsInstance->Answer("determineAdvertisingInfo", [this, listener](const engine::NativeArgs&) {
    // Parks the lookup instead of answering, one entry per call, so a test can check what happens
    // while the answer is outstanding.
    pendingLookups.push_back(*listener);
    return engine::NativeValue();
  });
}

// Both texts are spliced into one JSON object: consentNode is a complete value, while extraConfig
// is one or more members without outer braces. An empty text adds nothing.
bool ConsentTest::Start(const std::string& consentNode, const std::string& extraConfig) {
  Core::UseServiceRegistry(&registry);
  std::string config = R"({"servicesFacade":{"initializeCoreAutomatically":false)" +
                       (servicesFacadeExtra.empty() ? "" : "," + servicesFacadeExtra) +
                       R"(},)"
                       R"("diagnostics":{"throwExceptions":"true"},)"
                       R"("core_applicationMetadata":{"termsOfServiceUrl":"http://127.0.0.1/tos",)"
                       R"("privacyPolicyUrl":"http://127.0.0.1/pp"})";
  if (!consentNode.empty()) config += R"(,"consent":)" + consentNode;
  if (!extraConfig.empty()) config += "," + extraConfig;
  Core::UseLocalConfigText(config + "}");
  // Stays -1 if the callback has not run by the time Initialize returns, so that also counts as a
  // failed start.
  int result = -1;
  Core::Initialize([&](bool ok) { result = ok ? 1 : 0; });
  return result == 1;
}

ConsentService& ConsentTest::service() { return *Core::GetService<ConsentService>(); }

void ConsentTest::AnswerAdvertising(bool limitAdTracking) {
  // Taken out before the callbacks run: a lookup started by one of them lands in the emptied list
  // and waits for the next call. That is why an automatic ask needs two answers.
  auto lookups = std::move(pendingLookups);
  pendingLookups.clear();
  for (auto& listener : lookups)
    listener->Callback("onAdvertisingIdentifierStatusReceived", std::string("ad-id"), std::string(),
                       limitAdTracking);
  Frame();
}

void ConsentTest::AcceptPopup() {
  engine::SendMessage(PrivacyPolicyView::kNativeProxyObjectName, "NativePopupClosed", "accepted");
  Frame();
}

// The single entry covers mask 23, so asking for any one of its types opens the popup for all
// four.
std::string ConsentTest::PopupNode(bool automatic) {
  return std::string(
             R"({"consentTypeViewConfigurations":[{"consentType":23,)"
             R"("consentViewTypeName":"Quorvex.Privacy.PrivacyPolicyView","askForConsentAutomatically":)") +
         (automatic ? "true" : "false") +
         R"(}],"consentStatusDataTypeName":"Quorvex.Privacy.PlayerPrefsConsentStatusData"})";
}

// The two masks, 8 and 23, share no bit, so each type has exactly one view, and both entries are
// asked automatically.
std::string ConsentTest::PopupAndAdvertisingNode() {
  return R"({"consentTypeViewConfigurations":[)"
         R"({"consentType":8,"consentViewTypeName":"Quorvex.Privacy.AdvertisingIdentifierConsentView",)"
         R"("askForConsentAutomatically":true},)"
         R"({"consentType":23,"consentViewTypeName":"Quorvex.Privacy.PrivacyPolicyView",)"
         R"("askForConsentAutomatically":true}],)"
         R"("consentStatusDataTypeName":"Quorvex.Privacy.PlayerPrefsConsentStatusData"})";
}

}  // namespace Quorvex::Privacy::Testing
