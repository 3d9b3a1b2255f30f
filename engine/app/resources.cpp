/*
 * Finds the resources folder, reads text files from inside it and keeps a registry of prefabs by
 * path. LoadText resolves the folder through Root on each call, so a changed runtime option takes
 * effect at the next load. Prefabs never touch the disk: they live in a map that a StaticReset
 * empties.
 */
#include "engine/app/resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/static_reset.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The function-local static is built on first use, so registration works whatever the order of
// static initialisation across source files.
std::map<std::string, Prefab>& PrefabResources() {
  static std::map<std::string, Prefab> prefabs;
  return prefabs;
}
StaticReset resetPrefabs([] { PrefabResources().clear(); });

std::string ExecutableDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink does not terminate the string, hence the byte kept free in the buffer and the zero
  // written below.
  if (n <= 0) return {};
  buf[n] = 0;
  return fs::path(buf).parent_path().string();
}
}  // namespace

std::string Resources::Root() {
  Runtime* rt = Runtime::CurrentOrNull();
  // An explicit option or variable is returned without checking that the folder exists; only the
  // folders near the executable are probed.
  if (rt && !rt->options().resourcesDir.empty()) return rt->options().resourcesDir;
  if (const char* e = std::getenv("WENDLOW_RESOURCES"); e && *e) return e;
  std::error_code ec;
  std::string exe = ExecutableDir();
  if (!exe.empty()) {
    for (fs::path candidate :
         {fs::path(exe) / "resources", fs::path(exe) / ".." / "share" / "wendlow" / "resources"})
      if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
#ifdef WENDLOW_SOURCE_RESOURCES
  return WENDLOW_SOURCE_RESOURCES;
#else
  return "resources";
#endif
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(Root(), ec);
  fs::path wanted = fs::weakly_canonical(root / path, ec);
  // The character after the root must be a slash: with root /a/res, /a/res/x passes, while
  // /a/resX/x shares the prefix but is refused. The root itself is refused too.
  auto inside = [&](const fs::path& p) {
    auto r = root.lexically_normal().string(), s = p.lexically_normal().string();
    return s.size() > r.size() && s.compare(0, r.size(), r) == 0 && s[r.size()] == '/';
  };
  if (path.empty() || fs::path(path).is_absolute() || !inside(wanted)) {
    Debug::LogWarning("Resource path refused: " + path);
    return std::nullopt;
  }
  fs::path found;
  if (fs::is_regular_file(wanted, ec)) {
    found = wanted;
  } else if (fs::is_directory(wanted.parent_path(), ec)) {
    // Without an extension: the first file whose stem matches, in name order.
    std::vector<fs::path> matches;
    for (auto& e : fs::directory_iterator(wanted.parent_path(), ec))
      if (e.is_regular_file() && e.path().stem() == wanted.filename()) matches.push_back(e.path());
    // Directory iteration order is unspecified, so sorting makes the choice between Config.json
    // and Config.plist repeatable: Config.json wins.
    std::sort(matches.begin(), matches.end());
    if (!matches.empty()) found = matches.front();
  }
  if (found.empty()) return std::nullopt;
  std::ifstream in(found, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

void Resources::RegisterPrefab(const std::string& path, Prefab prefab) {
  PrefabResources()[path] = std::move(prefab);
}

const Prefab* Resources::LoadPrefab(const std::string& path) {
  auto it = PrefabResources().find(path);
  // A prefab registered empty counts as missing. The returned pointer survives later registrations
  // of other paths, since map nodes do not move, but not the reset.
  return it == PrefabResources().end() || !it->second ? nullptr : &it->second;
}

}  // namespace engine
