/*
 * Starts an Xvfb child, reads the display number it picked through a pipe and points DISPLAY at
 * it. A failed start leaves pid_ at -1 and a reason in error_, with DISPLAY untouched. The
 * destructor stops the child and restores the DISPLAY value saved at construction.
 */
#include "render/testing/xvfb_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace render::testing {

XvfbDisplay::XvfbDisplay(int width, int height) {
  if (const char* d = std::getenv("DISPLAY")) {
    hadPrevious_ = true;
    previous_ = d;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "pipe failed";
    return;
  }
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // -displayfd: the server picks a free display and writes its number, so parallel tests never clash.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a child that exits early shows up as end of file instead
  // of a full timeout.
  close(fds[1]);
  if (pid_ < 0) {
    error_ = "fork failed";
    close(fds[0]);
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The 10 s limit applies to each byte; a timeout, end of file or newline ends the number.
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start (is the xvfb package installed?)";
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
}

XvfbDisplay& XvfbDisplay::Shared() {
  static XvfbDisplay* shared = new XvfbDisplay();  // never destroyed: see the header
  return *shared;
}

XvfbDisplay::~XvfbDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (hadPrevious_)
    setenv("DISPLAY", previous_.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace render::testing
