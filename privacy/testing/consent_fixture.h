#pragma once
// A fixture for the consent service through the service core, with the phone's side faked: the
// privacy popup records its calls and is accepted by AcceptPopup(), the advertising library
// records its lookups and answers when told (AnswerAdvertising).

#include <memory>
#include <string>

#include "engine/native/native_value.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/fake_native.h"
#include "framework/core/service_registry.h"
#include "framework/testing/log_capture.h"
#include "privacy/consent_service.h"

namespace Quorvex::Privacy::Testing {

class ConsentTest : public engine::testing::EngineTest {
 protected:
  ConsentTest();
  ~ConsentTest() override;

  // Initialises the core with the consent service and the application metadata; `consentNode` is
  // the "consent" node's JSON (empty: none), `extraConfig` more top-level members. True on success.
  bool Start(const std::string& consentNode, const std::string& extraConfig = "");
  ConsentService& service();

  // The fake phone; made again after Restart().
  void InstallFakes();
  // Answers the lookups made so far with the limit-ad-tracking flag, then runs a frame (the
  // listener asks for main-thread delivery).
  void AnswerAdvertising(bool limitAdTracking);
  // The popup's acceptance, as the native side sends it; then a frame.
  void AcceptPopup();
  int PopupShows() const { return popup->Count("ShowTosAndPrivacyPolicyPopup"); }

  // "consent" nodes: the privacy popup for mask 23, asked automatically, over the stored settings;
  // the same with the advertising-identifier view for mask 8.
  static std::string PopupNode(bool automatic = true);
  static std::string PopupAndAdvertisingNode();

  // More members of "servicesFacade" (such as "servicesConfig").
  std::string servicesFacadeExtra;
  ServiceRegistry registry;
  std::shared_ptr<engine::testing::FakeNativeClass> popup;
  std::shared_ptr<engine::testing::FakeNativeClass> advertisements;
  std::shared_ptr<engine::testing::FakeNativeClass> advertisementsInstance;
  std::vector<engine::NativeValue::Proxy> pendingLookups;
  std::unique_ptr<Quorvex::Testing::LogCapture> logs;
};

}  // namespace Quorvex::Privacy::Testing
