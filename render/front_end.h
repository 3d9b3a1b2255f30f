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
  // Frames per second at most (the window sleeps out the rest of a frame); 0 for no cap, as
  // fast as the renderer allows.
  int frameLimit = 0;
  // The game's area keeps this width over height (the interface's reference shape) and is
  // letterboxed inside a window of another shape; 0 to fill the window.
  float aspect = 540.0f / 960.0f;
};

// A window size that fits the desktop's screen: as tall as 960 pixels at most and leaving room
// for a title bar and a panel (a 768-pixel-high screen gets 380 x 675), in the aspect.
WindowOptions FittingWindow(float aspect = 540.0f / 960.0f);
// The same for a screen screenHeight pixels high.
WindowOptions WindowFitting(int screenHeight, float aspect = 540.0f / 960.0f);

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
  // Feeds a mouse move and button state as the window would, in window pixels (origin top left;
  // the letterbox bars lie outside the game's area); for tests and demos.
  void InjectMouse(float windowX, float windowY, bool leftDown);
  // Size of the game's area in pixels (the window less its letterbox bars), and the window's.
  int width() const;
  int height() const;
  int windowWidth() const;
  int windowHeight() const;
  // Where the game's area starts in the window: pixels from its left and top edges.
  int areaLeft() const;
  int areaTop() const;
  // Resizes the window as a user dragging its border would; the layout follows at once.
  void Resize(int windowWidth, int windowHeight);
  // Saves what the window shows now as a PNG.
  bool SaveScreenshot(const std::string& path);
  // Frames drawn so far and the mean seconds per drawn frame (drawing only, not the engine).
  long framesDrawn() const;
  double meanDrawSeconds() const;
  // The whole frame's time (events, engine frame, drawing), in seconds, at percentile p (0-100)
  // of the frames stepped so far; 0 before the first.
  double frameSecondsPercentile(double p) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render
