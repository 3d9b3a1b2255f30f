#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/run_options.h"

namespace engine {
class Runtime;
}

namespace app {

class AutoplayDriver;
class PromoServer;

// One run of the game: the engine runtime with the game's scenes in the build, the framework
// loaded, and optionally the autoplay driver at the wheel.
class GameSession {
 public:
  struct Options {
    std::string dataDir;
    std::uint64_t seed = 1;
    bool headless = true;
    bool logToConsole = false;
    bool topView = false;  // a window shows the city from the top instead of at an angle
    // The cross-promotion server: an address, "none", or empty for one started in-process.
    std::string promoUrl = "";
  };
  // The session a command's run options ask for, in the data folder the command settled on.
  // The log reaches the terminal only when asked (--verbose): the terminal hears of problems
  // the player must know about in a line of its own.
  static Options For(const RunOptions& run, const std::string& dataDir) {
    return {dataDir, run.seed, run.headless, run.verbose, run.view == "top", run.promoUrl};
  }
  explicit GameSession(Options options);
  ~GameSession();

  engine::Runtime& runtime() { return *runtime_; }
  // The in-process cross-promotion server, or null (another one named, or none).
  PromoServer* promoServer() const { return promoServer_.get(); }
  // Loads "city" (the game) or "road"; with the loading screen first when asked. False with a
  // message on stderr for an unknown scene.
  bool Start(const std::string& scene, bool withLoadingScreen);
  // Puts the autoplay driver at the wheel of the player's bus (city only); null without a bus.
  AutoplayDriver* EnableAutoplay();

 private:
  // Save files that fail or are kept aside are said on stderr too.
  void ReportSaveProblems();
  // Points the cross-promotion connector at the server the options name (or starts one).
  void UsePromoServer(const std::string& promoUrl);
  // Declared before the runtime, so it stops after the runtime's transfers have ended.
  std::unique_ptr<PromoServer> promoServer_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace app
