#pragma once
// IAttributionSdk: the outside attribution SDK's client library, reduced to the calls the SDK
// makes. Its callbacks are messages to the scene object named at InitSdk ("onConversionDataSuccess",
// "onConversionDataFail", "onAppOpenAttribution", "onAppOpenAttributionFailure",
// "onInviteLinkGenerated", "onInviteLinkGeneratedFailure", "onOpenStoreLinkGenerated"), each with a
// text, delivered on the main thread (engine::SendMessage). Installed per runtime through OutsideSdks.

#include <any>
#include <map>
#include <string>

namespace Quorvex::Bridges {

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;

  // Sets the keys and the scene object that receives the callbacks (by its name).
  virtual void InitSdk(const std::string& devKey, const std::string& appId,
                       const std::string& receiverObject) = 0;
  virtual void SetCustomerUserId(const std::string& customerUserId) = 0;
  // Starts tracking; the install's conversion data (or its failure) follows as a callback.
  virtual void StartSdk() = 0;
  // The SDK's identifier of this install (empty before InitSdk).
  virtual std::string GetAppsFlyerId() const = 0;
  // Extra data sent with every report.
  virtual void SetAdditionalData(const std::map<std::string, std::string>& customData) = 0;
  // Attributes a store visit to a campaign and opens the store page; "onOpenStoreLinkGenerated"
  // follows.
  virtual void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                     const std::map<std::string, std::string>& parameters) = 0;
  // The push token the SDK uses to notice uninstalls.
  virtual void UpdateServerUninstallToken(const std::string& token) = 0;

  // Parses a callback's text (a JSON object) into a map; throws std::runtime_error when it is not
  // one. Values keep their JSON kind: texts as std::string, numbers as double, booleans as bool,
  // null as an empty std::any, nested objects and lists as their compact JSON text.
  static std::map<std::string, std::any> CallbackStringToDictionary(const std::string& text);
};

}  // namespace Quorvex::Bridges
