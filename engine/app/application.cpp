/*
 * Answers questions about the running program from the current Runtime's options, with fallbacks
 * for when no runtime exists, and passes addresses on to the system. OpenURL filters an address
 * first, then gives it to an installed opener, or else records it and, outside headless runs,
 * starts the desktop's browser. The opener and the identifier override are shared by the whole
 * process, so both are read and written under openerMutex.
 */
#include "engine/app/application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/app/resources.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/static_reset.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_value.h"

// POSIX leaves this declaration to the program; it gives the spawned opener our environment.
extern char** environ;

namespace engine {

namespace {
std::mutex openerMutex;
std::function<void(const std::string&)> opener;
std::string identifierOverride;
// Drops both overrides together, so that neither carries over into the next runtime.
StaticReset resetOpener([] {
  std::lock_guard lock(openerMutex);
  opener = nullptr;
  identifierOverride.clear();
});

// The first non-empty source wins: runtime option, WENDLOW_DATA_DIR, XDG_DATA_HOME, HOME, then the
// temporary folder. The first two are used as they stand, the others get a subfolder: HOME=/home/x
// gives /home/x/.local/share/wendlow.
std::string ResolveDataDir() {
  Runtime* rt = Runtime::CurrentOrNull();
  if (rt && !rt->options().dataDir.empty()) return rt->options().dataDir;
  if (const char* d = std::getenv("WENDLOW_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return (std::filesystem::path(x) / "wendlow").string();
  if (const char* h = std::getenv("HOME"); h && *h)
    return (std::filesystem::path(h) / ".local" / "share" / "wendlow").string();
  return (std::filesystem::temp_directory_path() / "wendlow").string();
}

// Hands the address to the desktop's opener as one argument, never through a shell.
void SpawnOpener(const std::string& url) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    Debug::Log("No display to open " + url + " in a browser");
    return;
  }
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    Debug::LogWarning("Could not start xdg-open for " + url);
    return;
  }
  // Reap it in the background so no zombie is left.
  std::thread([pid] {
    // The exit status is not looked at, so a browser that fails after the start goes unreported.
    int status;
    waitpid(pid, &status, 0);
  }).detach();
}
}  // namespace

std::string Application::persistentDataPath() {
  std::string dir = ResolveDataDir();
  std::error_code ec;
  // With an error code this does not throw for a folder it cannot make; the path is returned
  // either way.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string Application::temporaryCachePath() {
  std::string dir = (std::filesystem::path(persistentDataPath()) / "cache").string();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string Application::streamingAssetsPath() { return Resources::Root(); }

std::string Application::identifier() {
  {
    std::lock_guard lock(openerMutex);
    // An empty override counts as none, so SetIdentifier("") brings back the runtime's option.
    if (!identifierOverride.empty()) return identifierOverride;
  }
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->options().applicationIdentifier : "com.vantor.wendlow";
}

std::string Application::version() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->options().applicationVersion : "1.0.0";
}

void Application::SetIdentifier(std::string identifier) {
  std::lock_guard lock(openerMutex);
  identifierOverride = std::move(identifier);
}

bool Application::isPlaying() { return Runtime::CurrentOrNull() != nullptr; }

bool Application::OpenURL(const std::string& url) {
  bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  // The store application's own scheme ("market://details?id=..."), which the device opens.
  bool store = url.rfind("market://", 0) == 0;
  bool clean = url.find_first_of(" \t\r\n\"'`\\<>") == std::string::npos && url.size() > 9;
  if (!(web || store) || !clean) {
    Debug::LogWarning("OpenURL refused: only http, https and market addresses are opened (" + url + ")");
    return false;
  }
  std::function<void(const std::string&)> o;
  {
    std::lock_guard lock(openerMutex);
    // Copied so that the call runs without the lock; an opener that called SetUrlOpener would
    // otherwise deadlock.
    o = opener;
  }
  Debug::Log("Opening " + url);
  // An installed opener takes the address over completely: nothing below runs, the call log
  // included.
  if (o) {
    o(url);
    return true;
  }
  // The phone's view of it, in the device call log; a headless run opens nothing (a simulation
  // never starts a browser), and a desktop has no store application to open.
  Runtime* rt = Runtime::CurrentOrNull();
  if (rt) {
    try {
      NativeBridge::Current().Record(NativeCrossing::Call, "android.content.Intent", "ACTION_VIEW",
                                     NativeArgs({NativeValue(url)}));
    } catch (const std::exception&) {
      // No bridge (no runtime on this thread): nothing to record.
    }
  }
  if (rt && rt->options().headless) return true;
  if (store) {
    Debug::Log("No store application on this desktop for " + url);
    return true;
  }
  // The result is true even if no browser starts, since it only says that the address was
  // accepted.
  SpawnOpener(url);
  return true;
}

void Application::SetUrlOpener(std::function<void(const std::string&)> o) {
  std::lock_guard lock(openerMutex);
  opener = std::move(o);
}

void Application::Quit() {
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->RequestQuit();
}

}  // namespace engine
