#pragma once
// ConsentService: the user's answer to each consent (privacy policy, analytics, profiling,
// advertising identifier, age over 16). It asks for missing answers through the consent views
// that the "consent" configuration names, keeps the answers in the status controller and
// announces each change on ConsentStatusChanged. At initialisation it starts asking, without
// waiting, for the automatically asked types that are still Unknown, so a consent is asked at
// every start until it has an answer and never again after that.
//
// Everything runs on the main thread; the asks resume there when a view, the store or the device
// answers. Two asks may run at once, each on its own snapshot of the statuses.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/consent/consent_service.h"
#include "privacy/consent_config_node.h"
#include "privacy/consent_status_controller.h"
#include "privacy/consent_view.h"

namespace Quorvex {
class ServiceRegistry;
struct TypeEntry;
}  // namespace Quorvex

namespace Quorvex::Privacy {

class ConsentService : public CoreService, public IConsentService {
 public:
  static constexpr const char* kTypeName = "Quorvex.Privacy.ConsentService";

  // A configured view type and the union of the masks of the entries that name it.
  struct ConsentViewInfo {
    const TypeEntry* consentViewType = nullptr;
    ConsentType consentType = ConsentType::None;
    // The type's name after its last '.'.
    std::string ShortName() const;
    // A new view object; null when the type cannot be made as an IConsentView.
    std::shared_ptr<IConsentView> CreateInstance() const;
  };

  ConsentService();
  ~ConsentService() override;

  ConsentStatus GetConsentStatus(ConsentType consentType) override;
  void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
  engine::Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) override;
  engine::Task<ConsentViewResult> OpenConsentManagementAsync() override;

  ConsentType SupportedConsentTypes() const { return supportedConsentTypes_; }
  // The views in the order they are consulted.
  std::vector<ConsentViewInfo> ConsentViews() const;
  // The controller; null before initialisation or when the configuration had no "consent" node.
  ConsentStatusController* StatusController() const { return consentStatusController_.get(); }
  // The automatic ask of the last initialisation (invalid before it).
  const engine::Task<>& AutomaticAsk() const { return automaticAsk_; }

 protected:
  void InitializeService() override;
  void DeinitializeService() override;

 private:
  using Statuses = std::array<ConsentStatus, 5>;

  void CreateViewsInfos();
  engine::Task<> AskForConsentAutomatically();
  engine::Task<ConsentViewResult> Ask(ConsentType consentType);
  Statuses Snapshot();
  std::vector<ConsentState> CurrentStates(ConsentType mask);
  void ApplyConsentStatusChange(const Statuses& previous, const std::vector<ConsentState>& states);
  void OnControllerStatusChanged(ConsentType consentType, ConsentStatus consentStatus);

  std::shared_ptr<Configuration::ConsentConfigNode> configNode_;
  std::unique_ptr<ConsentStatusController> consentStatusController_;
  std::vector<std::shared_ptr<ConsentViewInfo>> consentViewsInfo_;
  ConsentType supportedConsentTypes_ = ConsentType::None;
  std::shared_ptr<ConsentViewInfo> consentConfigurationView_;
  engine::Task<> automaticAsk_;
  // Expires with the service: an ask that resumes after the service went does nothing more.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

// Registers the consent service, its views and stores with the service core and the type
// registry (the program registers them at load; tests into a registry of their own).
void RegisterConsentService(ServiceRegistry& registry);
// The views, stores and the device source in the type registry (done at load as well).
void RegisterConsentTypes();

}  // namespace Quorvex::Privacy
