#pragma once

#include <memory>
#include <optional>
#include <string>

#include "crosspromo/nimbo/nimbo_config_node.h"
#include "crosspromo/nimbo/nimbo_records.h"
#include "crosspromo/waterfalls_source.h"
#include "engine/event/event.h"
#include "framework/consent/consent_status.h"
#include "framework/consent/consent_type.h"

namespace Quorvex::Privacy {
class IConsentService;
}

namespace Quorvex::CrossPromo::Nimbo {

// The waterfall source of the publisher's cross-promotion server: once per start, after the
// advertising-identifier consent is decided, one queue request ("api/queue") for every enabled
// unit (three attempts 3 s apart), whose answer becomes each unit's waterfall.
class NimboWaterfallSource : public IWaterfallsSource {
 public:
  static constexpr const char* kTypeName = "Quorvex.CrossPromo.Nimbo.NimboWaterfallSource";
  static constexpr const char* kDefaultIdfa = "00000000-0000-0000-0000-000000000000";
  static constexpr int kAttempts = 3;
  static constexpr float kRetrySeconds = 3;

  NimboWaterfallSource();
  ~NimboWaterfallSource() override;

  void Initialize(GetAdController getAdController) override;
  void Deinitialize() override;
  // Answers at once with an empty signature (this platform has no such network).
  engine::Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(std::string promotedAppId,
                                                                           AdUnit adUnit,
                                                                           std::string fidelityType) override;

  // The request for the enabled units with the identifiers held now; none when nothing may be
  // asked (logged).
  std::optional<QueuePayload> BuildQueuePayload();
  // Hands a queue answer's units to their controllers.
  void ProcessQueueResponse(const QueueResponse& response);

  const std::string& idfa() const { return idfa_; }
  const std::string& appId() const { return appId_; }

 private:
  struct Alive;
  void OnConsentStatusChanged(Privacy::ConsentType type, Privacy::ConsentStatus status);
  void ActOnConsent(Privacy::ConsentStatus status);
  engine::Task<> FetchIdentifierAndQuery();
  void QueryServiceForAds();
  engine::Task<> SendQueueRequest(QueuePayload payload);

  GetAdController getAdController_;
  std::shared_ptr<NimboConfigNode> configNode_;
  std::string idfa_ = kDefaultIdfa;
  std::string idfv_;
  std::string appId_;
  engine::Event<Privacy::ConsentType, Privacy::ConsentStatus>::Subscription consentSubscription_{};
  bool subscribed_ = false;
  // The service subscribed to (the core may be gone by the time this is destroyed).
  std::weak_ptr<Privacy::IConsentService> consent_;
  // Expires with Deinitialize: routines still waiting check it before touching this.
  std::shared_ptr<int> alive_;
};

// The server address with its path replaced by `path` ("api/queue"); empty when the base is not
// an http or https address.
std::string EndpointAddress(const std::string& serviceUrl, const std::string& path);

}  // namespace Quorvex::CrossPromo::Nimbo
