/*
 * Takes the attribution SDK's answers as named text messages and turns them into user properties,
 * a stored ad source and an event for whoever waits. Initialize starts the SDK and a timeout
 * coroutine side by side, and a shared flag keeps the timeout silent once an answer has come.
 * Conversion success, failure and timeout all end in MarkReceived, so listeners are told even when
 * the data cannot be parsed. The app-open, invite and store link callbacks only write to the log.
 */
#include "sdk/analytics/apps_flyer_provider.h"

#include <any>
#include <charconv>

#include "engine/core/log.h"
#include "engine/settings/stored_settings.h"
#include "framework/bridges/attribution_sdk.h"
#include "framework/bridges/firebase_service.h"
#include "framework/bridges/outside_sdks.h"
#include "framework/core/core.h"
#include "framework/logger/log.h"

namespace Talvex::Zeph {

namespace {

using Quorvex::Bridges::IAttributionSdk;
using Quorvex::Bridges::OutsideSdks;

std::shared_ptr<Quorvex::Firebase::IFirebaseService> Analytics() {
  return Quorvex::Core::GetService<Quorvex::Firebase::IFirebaseService>();
}

void SetUserProperty(const std::string& name, const std::string& value) {
  if (auto analytics = Analytics()) analytics->SetUserPropertyString(name, value);
}

// The text of a parsed value: texts as they are, numbers and booleans as their JSON text.
std::string TextOf(const std::any& value) {
  if (const auto* s = std::any_cast<std::string>(&value)) return *s;
  // Booleans come out with a capital letter, as "True" and "False".
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? "True" : "False";
  if (const auto* d = std::any_cast<double>(&value)) {
    // to_chars gives the shortest text that reads back as the same double, so 5.0 becomes "5", and
    // 40 characters are more than it needs. It writes no terminating zero, hence the string built
    // from the end pointer.
    char buffer[40];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *d);
    return std::string(buffer, end);
  }
  // A value of none of these three types, an empty one included, gives an empty text.
  return "";
}

// A key whose value is an empty std::any counts as absent, which is how a JSON null is treated
// like a missing entry.
bool HasValue(const std::map<std::string, std::any>& map, const std::string& key) {
  auto it = map.find(key);
  return it != map.end() && it->second.has_value();
}

}  // namespace

// The strings are the names by which the messages are addressed, so renaming a method must leave
// its string alone. The handlers capture this and are valid only as long as the provider lives.
AppsFlyerProvider::AppsFlyerProvider() {
  RegisterMessageHandler("onConversionDataSuccess",
                         [this](const std::string& t) { onConversionDataSuccess(t); });
  RegisterMessageHandler("onConversionDataFail", [this](const std::string& t) { onConversionDataFail(t); });
  RegisterMessageHandler("onAppOpenAttribution", [this](const std::string& t) { onAppOpenAttribution(t); });
  RegisterMessageHandler("onAppOpenAttributionFailure",
                         [this](const std::string& t) { onAppOpenAttributionFailure(t); });
  RegisterMessageHandler("onInviteLinkGenerated", [this](const std::string& t) { onInviteLinkGenerated(t); });
  RegisterMessageHandler("onInviteLinkGeneratedFailure",
                         [this](const std::string& t) { onInviteLinkGeneratedFailure(t); });
  RegisterMessageHandler("onOpenStoreLinkGenerated",
                         [this](const std::string& t) { onOpenStoreLinkGenerated(t); });
}

AppsFlyerProvider::~AppsFlyerProvider() = default;

void AppsFlyerProvider::OnDestroy() {
  // The flag is set only by Initialize, so a provider that never started has nothing to undo.
  // Without this step the core's events would go on calling a destroyed object.
  if (subscribedToCore_) {
    Quorvex::Core::InitializationSucceeded.Unsubscribe(this, &AppsFlyerProvider::OnCoreInitialized);
    Quorvex::Core::WillDeinitialize.Unsubscribe(this, &AppsFlyerProvider::OnCoreWillDeinitialize);
    subscribedToCore_ = false;
  }
}

void AppsFlyerProvider::Initialize(const std::string& appId, const std::string& devKey) {
  engine::Debug::Log("START APPS FLYER INITIALIZE ");
  auto sdk = OutsideSdks::Get<IAttributionSdk>();
  if (!sdk) {
    // Without the attribution SDK nothing can answer: the timeout below still reports the
    // failure, so a start that waits for conversion data goes on.
    Quorvex::Log::Warning("AppsFlyerProvider :: no attribution SDK on this device");
  } else {
    // The key goes before the id here, the reverse of this method's own parameters. The object's
    // name is passed because the SDK sends its callbacks to that name.
    sdk->InitSdk(devKey, appId, name());
    if (auto analytics = Analytics()) {
      const std::string id = analytics->AppInstanceId();
      // The id is set before StartSdk so that it is in place when the SDK starts; an empty one is
      // not passed on.
      if (!id.empty()) sdk->SetCustomerUserId(id);
    }
    sdk->StartSdk();
  }
  StartCoroutine(ConversionTimeout());
  // Initialize can run more than once; the flag keeps one subscription to each event, matching the
  // single Unsubscribe in OnDestroy.
  if (!subscribedToCore_) {
    Quorvex::Core::InitializationSucceeded.Subscribe(this, &AppsFlyerProvider::OnCoreInitialized);
    Quorvex::Core::WillDeinitialize.Subscribe(this, &AppsFlyerProvider::OnCoreWillDeinitialize);
    subscribedToCore_ = true;
  }
  engine::Debug::Log("END APPS FLYER INITIALIZE ");
}

engine::Routine AppsFlyerProvider::ConversionTimeout() {
  co_await engine::WaitForSecondsRealtime{static_cast<float>(kConversionTimeoutSeconds)};
  // The flag is read after the wait, so an answer that came meanwhile makes the timeout do
  // nothing. Data that arrives after the timeout is still handled: it replaces "unknown" and
  // raises the event again.
  if (!hasConversionData_) HandleConversionFailure("timeout");
}

void AppsFlyerProvider::onConversionDataSuccess(const std::string& conversionData) {
  try {
    auto data = IAttributionSdk::CallbackStringToDictionary(conversionData);
    // Without a status, neither the network nor the stored source is touched.
    if (HasValue(data, "af_status")) {
      const std::string status = TextOf(data.at("af_status"));
      // The status must match to the letter and come with a source. Any other status,
      // "non-organic" in small letters included, is recorded as organic.
      if (status == "Non-organic" && HasValue(data, "media_source")) {
        const std::string source = TextOf(data.at("media_source"));
        SetUserProperty("ad_network", source);
        engine::StoredSettings::SetString(kAdSourceKey, source);
      } else {
        SetUserProperty("ad_network", "organic");
        engine::StoredSettings::SetString(kAdSourceKey, "organic");
      }
    }
    // Outside the status check, so a campaign is recorded even when no status came with it.
    if (HasValue(data, "campaign")) SetUserProperty("campaign", TextOf(data.at("campaign")));
  } catch (const std::exception& e) {
    Quorvex::Log::Warning(std::string("AppsFlyerProvider :: onConversionDataSuccess :: ") + e.what());
  }
  // Placed after the catch so that data which cannot be parsed still releases a start that waits
  // for the event.
  MarkReceived();
}

void AppsFlyerProvider::onConversionDataFail(const std::string& error) { HandleConversionFailure(error); }

// Only the user property changes; the stored ad source keeps what an earlier success wrote.
void AppsFlyerProvider::HandleConversionFailure(const std::string& /*error: not kept*/) {
  SetUserProperty("ad_network", "unknown");
  MarkReceived();
}

void AppsFlyerProvider::MarkReceived() {
  // Set before the event is raised, so a listener that asks HasConversionData() gets true. It is
  // never reset, and the event can come more than once, so listeners must bear repeats.
  hasConversionData_ = true;
  ReceivedConversionData.Raise();
}

// The parsed result is dropped; parsing serves only to log a warning when the text is malformed.
void AppsFlyerProvider::onAppOpenAttribution(const std::string& attributionData) {
  engine::Debug::Log("onAppOpenAttribution: " + attributionData);
  try {
    (void)IAttributionSdk::CallbackStringToDictionary(attributionData);
  } catch (const std::exception& e) {
    Quorvex::Log::Warning(std::string("AppsFlyerProvider :: onAppOpenAttribution :: ") + e.what());
  }
}

void AppsFlyerProvider::onAppOpenAttributionFailure(const std::string& error) {
  engine::Debug::Log("onAppOpenAttributionFailure: " + error);
}
void AppsFlyerProvider::onInviteLinkGenerated(const std::string& link) {
  engine::Debug::Log("onInviteLinkGenerated: " + link);
}
void AppsFlyerProvider::onInviteLinkGeneratedFailure(const std::string& error) {
  engine::Debug::Log("onInviteLinkGeneratedFailure: " + error);
}
void AppsFlyerProvider::onOpenStoreLinkGenerated(const std::string& link) {
  engine::Debug::Log("onOpenStoreLinkGenerated: " + link);
}

void AppsFlyerProvider::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                              const std::map<std::string, std::string>& parameters) {
  // Without an attribution SDK the call is dropped silently.
  if (auto sdk = OutsideSdks::Get<IAttributionSdk>()) sdk->AttributeAndOpenStore(appId, campaign, parameters);
}

void AppsFlyerProvider::SetUninstallToken(const std::string& token) {
  if (auto sdk = OutsideSdks::Get<IAttributionSdk>()) sdk->UpdateServerUninstallToken(token);
}

}  // namespace Talvex::Zeph
