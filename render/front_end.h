#pragma once

#include <memory>
#include <string>

namespace engine {
class Runtime;
}

namespace render {

// True when a window can be opened (an X11 or Wayland display is set).
bool HasDisplay();

struct WindowOptions {
  int width = 540;  // a phone held upright
  int height = 960;
  std::string title = "Wendlow";
  bool vsync = true;
};

// A window showing the runtime's active scene and its interface, fed by the window's keyboard
// and mouse. Requires a display (see HasDisplay).
class FrontEnd {
 public:
  FrontEnd(engine::Runtime& runtime, WindowOptions options = {});
  ~FrontEnd();

  bool isOpen() const;
  // Handles window events, runs one engine frame of dt seconds and draws it. False once closed.
  bool Step(double dt);
  // Runs with real frame times until the window is closed or the game asks to quit.
  void Run();
  // Feeds a mouse move and button state as the window would, in window pixels (origin top left);
  // for tests and demos.
  void InjectMouse(float windowX, float windowY, bool leftDown);
  // Window size in pixels.
  int width() const;
  int height() const;
  // Saves what the window shows now as a PNG.
  bool SaveScreenshot(const std::string& path);
  // Frames drawn so far and the mean seconds per drawn frame (drawing only, not the engine).
  long framesDrawn() const;
  double meanDrawSeconds() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render
