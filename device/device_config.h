#pragma once
// The device stand-ins' configuration: resources/device.json (the shipped defaults), then
// <data>/device.json, then the --device file, each overriding keys of the one before (objects
// merge key by key, lists are replaced whole, null removes a remote value). Every key is listed in
// device/README.md.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quorvex {
class PropertyTree;
}

namespace device {

struct RemoteConfigSettings {
  // The values a successful fetch answers, in the order of the configuration.
  std::vector<std::pair<std::string, std::string>> values;
  // Unscaled seconds from "fetch" to its answer.
  double fetchSeconds = 1;
  // Every fetch fails.
  bool fail = false;
};

struct PrivacyPopupSettings {
  // "accept" or "never".
  std::string answer = "accept";
  // Unscaled seconds from showing the popup to its answer.
  double afterSeconds = 2;
};

// How the cross-promotion web views behave when the device answers for the user (headless, in
// `screenshot` and in `--autoplay` windows).
struct WebViewSettings {
  // Unscaled seconds from showing an interstitial or rewarded ad to its closing.
  double closeSeconds = 5;
  // Whether the ad is clicked (half-way to its closing).
  bool click = false;
  // Whether a rewarded ad is watched to the end (the reward is granted).
  bool watchToEnd = true;
  // The rewarded creative's length: its close button shows after this many seconds.
  double rewardedSeconds = 5;
};

struct DeviceConfig {
  // The advertising identifier; none: a random one is made on first use and kept in state.json.
  std::optional<std::string> advertisingId;
  bool limitAdTracking = false;
  // "en_US"; empty: the platform reports no default locale.
  std::string locale = "en_US";
  std::string countryIso3 = "USA";
  // The application's bundle identifier.
  std::string applicationId = "com.vantor.wendlow";
  std::vector<std::string> installedApps;
  // The device offers only the Huawei store's mobile services.
  bool storeServicesOnly = false;
  // Unscaled seconds before the device's other answers (advertising and app instance
  // identifiers, remote-configuration initialisation).
  double answerSeconds = 0.25;
  RemoteConfigSettings remoteConfig;
  PrivacyPopupSettings privacyPopup;
  WebViewSettings webView;

  // The merged document (every key, also those of later stand-ins); never null once loaded.
  std::shared_ptr<const Quorvex::PropertyTree> document;
};

// Where the layers come from; an empty path is skipped.
struct DeviceConfigFiles {
  std::string defaults;  // resources/device.json
  std::string data;      // <data>/device.json
  std::string extra;     // --device FILE
};

struct DeviceConfigLoad {
  DeviceConfig config;
  // The files that were read, in order.
  std::vector<std::string> filesRead;
  // One line per problem ("FILE: key 'x' must be ..."); the key or file in question is skipped.
  std::vector<std::string> problems;
  // Problems of the --device file alone (a user's explicit choice is refused on any of them).
  std::vector<std::string> extraProblems;
};

// The files for a data folder and resources folder, with an optional --device file.
DeviceConfigFiles DeviceConfigFilesFor(const std::string& dataDir, const std::string& resourcesDir,
                                       const std::string& extraFile);
// Reads and merges the layers. A layer that is missing (other than --device) is skipped quietly;
// one that cannot be read or parsed, and each key of a wrong type, is a problem.
DeviceConfigLoad LoadDeviceConfig(const DeviceConfigFiles& files);
// Reads layers given as texts (tests, fuzzing): each pair is a name for messages and the text.
DeviceConfigLoad LoadDeviceConfigTexts(const std::vector<std::pair<std::string, std::string>>& layers);

// Every key with its value as a JSON object, one key per line, nested objects indented; `indent`
// spaces before each top-level key (the closing brace one level less).
std::string DeviceConfigToJson(const DeviceConfig& config, int indent = 2);

// The known keys as paths ("remote_config/fetch_seconds"), in the order `device show` prints them.
const std::vector<std::string>& DeviceConfigKeys();

}  // namespace device
