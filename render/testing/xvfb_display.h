#pragma once

#include <sys/types.h>
#include <string>

namespace render::testing {

// A private X server (Xvfb) for window tests, started on a free display number; DISPLAY points at
// it. The window library keeps its display connection until the process exits, so the server must
// outlive every window: use Shared(), which lives as long as the test process (the server is told
// to stop when its parent dies).
class XvfbDisplay {
 public:
  static XvfbDisplay& Shared();
  explicit XvfbDisplay(int width = 1080, int height = 1920);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool ok() const { return pid_ > 0 && !display_.empty(); }
  const std::string& display() const { return display_; }
  // Why it could not start.
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_, previous_, error_;
  bool hadPrevious_ = false;
};

}  // namespace render::testing
