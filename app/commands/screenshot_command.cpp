/*
 * Plays the game in a real window for a set span of game time, optionally clicks interface
 * elements, and writes the last picture to a file. The checks and the data folder come first, then
 * the session starts, and the window is built on the session's runtime and stepped by hand at a
 * fixed 1/60 s. Each failure on the way returns 1, so 0 means the picture was saved.
 */
#include "app/commands/screenshot_command.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/cli_checks.h"
#include "app/commands/device_command.h"
#include "app/data_folder.h"
#include "app/game_session.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "render/front_end.h"

namespace app {

int RunScreenshot(const ScreenshotOptions& options) {
  if (!render::HasDisplay()) {
    std::fprintf(stderr, "wendlow screenshot: no display found (set DISPLAY, or run under xvfb-run)\n");
    return 1;
  }
  const RunOptions& run = options.run;
  // Must come before the session is built, because the option affects only devices installed
  // later.
  if (!UseDeviceOption(run.deviceFile)) return 1;
  std::string error;
  auto folder = PrepareDataFolder(run.dataDir, /*freshByDefault=*/false, &error);
  if (!folder) {
    std::fprintf(stderr, "wendlow screenshot: cannot use the data folder %s: %s\n",
                 run.dataDir.empty() ? "(the default)" : run.dataDir.c_str(), error.c_str());
    return 1;
  }
  GameSession session(GameSession::For(run, folder->path));
  if (!session.Start(run.scene, /*withLoadingScreen=*/false)) return 1;
  if (run.autoplay && run.scene == "city") session.EnableAutoplay();
  render::WindowOptions wo;
  wo.vsync = false;
  render::FrontEnd window(session.runtime(), wo);
  // Rounds to the nearest frame: 0.5 s gives 30 frames, and 0.005 s gives 0.8, cut to none. The
  // option's limit of 3600 s keeps this at 216000.
  const long frames = static_cast<long>(options.afterSeconds * 60.0 + 0.5);
  auto started = std::chrono::steady_clock::now();
  for (long f = 0; f < frames; ++f)
    if (!window.Step(1.0 / 60.0)) {
      std::fprintf(stderr, "wendlow screenshot: the window closed early\n");
      return 1;
    }
  // Taken before the clicks, so the frame rate printed at the end covers the timed frames alone.
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Clicks on named interface elements (an open panel in the picture), each where it is drawn,
  // with half a second for the interface to answer.
  for (const std::string& name : options.clicks) {
    // Looked up only when its turn comes, so a click may open the panel that holds the next name.
    engine::GameObject* object = engine::Scene::Find(name);
    engine::RectTransform* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
      std::fprintf(stderr, "wendlow screenshot: no interface element named '%s' to click\n", name.c_str());
      return 1;
    }
    const engine::Vector2 c = rect->screenRect().center();
    const float x = static_cast<float>(window.areaLeft()) + c.x;
    // The element's y grows upwards and the window's downwards: with areaTop 0, height 600 and c.y
    // 100, the mouse goes to 500.
    const float y = static_cast<float>(window.areaTop() + window.height()) - c.y;
    // The button is down for two frames and up for the other 32, which makes a full click; 34
    // frames are about 0.57 s.
    for (int f = 0; f < 34; ++f) {
      window.InjectMouse(x, y, f < 2);
      if (!window.Step(1.0 / 60.0)) return 1;
    }
  }

  if (!window.SaveScreenshot(options.out)) {
    std::fprintf(stderr, "wendlow screenshot: could not write %s\n", options.out.c_str());
    return 1;
  }
  std::fprintf(stderr,
               "wendlow screenshot: %ld frames in %.2f s (%.0f frames per second; drawing %.2f ms per "
               "frame; p99 frame %.2f ms); saved %s\n",
               frames, wall, wall > 0 ? frames / wall : 0.0, window.meanDrawSeconds() * 1000,
               window.frameSecondsPercentile(99) * 1000, options.out.c_str());
  return 0;
}

void AddScreenshotCommand(CLI::App& cli, int& exitCode) {
  auto options = std::make_shared<ScreenshotOptions>();
  CLI::App* command = cli.add_subcommand("screenshot", "Run the game in a window for a while and save a PNG");
  AddRunOptions(*command, options->run);
  command->add_option("--after", options->afterSeconds, "seconds of game time")
      ->required()
      ->check(FiniteNumber(0, /*lowIncluded=*/true, 3600));
  command->add_option("--out", options->out, "PNG file to write")->required();
  command->add_option("--click", options->clicks, "interface element to click after that time (repeatable)");
  command->callback([options, &exitCode] { exitCode = RunScreenshot(*options); });
}

}  // namespace app
