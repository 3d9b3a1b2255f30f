#pragma once
// AppsFlyerProvider: starts the outside attribution SDK (IAttributionSdk) and records where the
// install came from: the user property "ad_network" (the media source, "organic" or "unknown"),
// "campaign", and the stored setting "ZephSDK_ad_source". It tells the SDK through
// ReceivedConversionData when conversion data, a conversion failure, or after 10 s of real time
// the timeout has arrived. A child "AppsFlyerProvider" of the SDK object; the attribution SDK's
// callbacks are messages to it by name. Main thread only.

#include <map>
#include <string>

#include "engine/event/event.h"
#include "engine/native/native_message.h"
#include "engine/routine/routine.h"

namespace Talvex::Zeph {

class AppsFlyerProvider : public engine::NativeMessageReceiver {
 public:
  static constexpr const char* kAdSourceKey = "ZephSDK_ad_source";
  // Seconds of real time after which missing conversion data counts as a failure.
  static constexpr double kConversionTimeoutSeconds = 10.0;

  AppsFlyerProvider();
  ~AppsFlyerProvider() override;

  // Starts the attribution SDK with the app id and dev key; the conversion timeout starts too.
  void Initialize(const std::string& appId, const std::string& devKey);
  void SetConsent(bool hasConsent) { hasGdprConsent = hasConsent; }
  void ChangeConsent(bool changeConsent) { hasGdprConsent = changeConsent; }

  // The attribution SDK's callbacks (also reached as messages of the same names).
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);
  void onInviteLinkGenerated(const std::string& link);
  void onInviteLinkGeneratedFailure(const std::string& error);
  void onOpenStoreLinkGenerated(const std::string& link);

  // Forwarded to the attribution SDK; nothing in the program calls them.
  void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                             const std::map<std::string, std::string>& parameters);
  void SetUninstallToken(const std::string& token);

  bool HasConversionData() const { return hasConversionData_; }
  // Raised each time conversion data or a conversion failure (the timeout too) is handled.
  engine::Event<> ReceivedConversionData;

  // Whether the analytics consent was granted (not passed to the attribution SDK).
  bool hasGdprConsent = false;

 protected:
  void OnDestroy() override;

 private:
  void HandleConversionFailure(const std::string& error);
  void MarkReceived();
  engine::Routine ConversionTimeout();
  void OnCoreInitialized() {}
  void OnCoreWillDeinitialize() {}

  bool hasConversionData_ = false;
  bool subscribedToCore_ = false;
};

}  // namespace Talvex::Zeph
