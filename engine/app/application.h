#pragma once

#include <functional>
#include <string>

namespace engine {

// Facts about the running program and its folders.
class Application {
 public:
  // The persistent data folder (save file, settings, caches, device stand-ins), made on demand.
  static std::string persistentDataPath();
  // Read-only content shipped with the program (resources/).
  static std::string streamingAssetsPath();
  static std::string dataPath() { return streamingAssetsPath(); }
  // A cache folder under the data folder, made on demand.
  static std::string temporaryCachePath();
  // The application's bundle identifier: the runtime's option, unless the device that installed
  // the program says otherwise (SetIdentifier, reset with each runtime).
  static std::string identifier();
  static void SetIdentifier(std::string identifier);
  static std::string version();
  static std::string productName() { return "Wendlow"; }
  static std::string platform() { return "Linux"; }
  static bool isPlaying();
  static bool isEditor() { return false; }
  static bool isMobilePlatform() { return false; }
  // Opens an http or https address in the system browser, without a shell, and hands a store
  // address ("market://...") to the device. Anything else is refused with a log line; returns
  // whether it was handed on. Each address opened is recorded in the device call log
  // ("android.content.Intent" "ACTION_VIEW"); headless runs only record it.
  static bool OpenURL(const std::string& url);
  // Replaces what OpenURL hands addresses to (tests, headless runs). Null restores the default.
  static void SetUrlOpener(std::function<void(const std::string&)> opener);
  // Asks the program to end after this frame.
  static void Quit();
};

}  // namespace engine
