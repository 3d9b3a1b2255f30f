#pragma once

// The options every command that runs the game shares (`play`, `sim`, `screenshot`), declared
// once: the model here, the command-line flags in AddRunOptions. Options that later layers add
// (consent answers, the promotion server) join this model and that function, so every running
// command takes them the same way.

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace app {

struct RunOptions {
  std::string scene = "city";   // "city" (the game), "road" or "toolkit"
  std::string dataDir;          // --data-dir; empty: $WENDLOW_DATA_DIR, else the command's default
  std::uint64_t seed = 1;       // 0 to 2^64 - 1
  bool autoplay = false;        // the autoplay driver plays (always on for sim)
  std::string deviceFile;       // --device: keys over the device stand-ins' configuration
  bool verbose = false;         // the engine's and the framework's log on the terminal too
  std::string view = "angled";  // --view: how a window shows the city, "angled" or "top"
  // --promo-url: the cross-promotion server's base address; "none" turns the connector off;
  // empty: a reference server started in-process on 127.0.0.1 with the demo set.
  std::string promoUrl;
  bool headless = false;  // no window: set by the command, not a flag
};

// Adds the shared flags to command: --scene, --data-dir (not empty), --seed, --autoplay,
// --device, --verbose, --view, --promo-url (an http or https address, or "none").
void AddRunOptions(CLI::App& command, RunOptions& options);

}  // namespace app
