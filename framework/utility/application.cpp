/*
 * Keeps one process-wide copy of the engine's folders and headless flag behind a mutex. The
 * getters share one path: take the lock, fill the copy if it is empty, and return one value from
 * it. CacheRuntimeValues forces a fresh read and Reset empties the copy.
 */
#include "framework/utility/application.h"

#include <mutex>

#include "engine/app/application.h"
#include "engine/core/runtime.h"
#include "engine/core/static_reset.h"

namespace Quorvex::Utility {

namespace {

struct Cache {
  std::string dataPath, persistentDataPath, temporaryCachePath, streamingAssetsPath;
  bool batchMode = true;
  bool filled = false;
};
std::mutex gMutex;
Cache gCache;

engine::StaticReset gReset([] { Application::Reset(); });

// Values read before CacheRuntimeValues ran fill the cache on first use.
const Cache& Filled() {
  // The caller must hold gMutex; locking here as well would deadlock, since std::mutex is not
  // recursive.
  if (!gCache.filled) {
    gCache.dataPath = engine::Application::dataPath();
    gCache.persistentDataPath = engine::Application::persistentDataPath();
    gCache.temporaryCachePath = engine::Application::temporaryCachePath();
    gCache.streamingAssetsPath = engine::Application::streamingAssetsPath();
    auto* runtime = engine::Runtime::CurrentOrNull();
    // Without a runtime there is no window to speak of, so batch mode counts as true.
    gCache.batchMode = runtime ? runtime->options().headless : true;
    gCache.filled = true;
  }
  return gCache;
}

}  // namespace

void Application::CacheRuntimeValues() {
  std::lock_guard lock(gMutex);
  // Clearing the flag makes Filled read the engine again even when values are present.
  gCache.filled = false;
  Filled();
}

std::string Application::DataPath() {
  std::lock_guard lock(gMutex);
  // The string is copied before the lock is released.
  return Filled().dataPath;
}
std::string Application::PersistentDataPath() {
  std::lock_guard lock(gMutex);
  return Filled().persistentDataPath;
}
std::string Application::TemporaryCachePath() {
  std::lock_guard lock(gMutex);
  return Filled().temporaryCachePath;
}
std::string Application::StreamingAssetsPath() {
  std::lock_guard lock(gMutex);
  return Filled().streamingAssetsPath;
}
bool Application::IsBatchMode() {
  std::lock_guard lock(gMutex);
  return Filled().batchMode;
}

void Application::Reset() {
  std::lock_guard lock(gMutex);
  gCache = Cache{};
}

}  // namespace Quorvex::Utility
