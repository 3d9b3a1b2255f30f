// SaveLoad's engine-facing half: the persistent data folder, the engine log, and the
// background writer that keeps file writes off the main thread.

#include "game/save/save_load.h"

#include <cstdlib>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/static_reset.h"
#include "engine/core/subsystem.h"
#include "engine/io/atomic_file.h"
#include "engine/io/background_writer.h"

namespace {

// A synchronous atomic replace (write, fsync, rename, folder fsync) costs about a millisecond;
// saves happen on every money change, so the main thread only hands the bytes over.
// The writer is never destroyed: a runtime that outlives it (a static one) may still flush it
// when it ends. Pending saves are written at exit by the handler registered here instead.
engine::io::BackgroundWriter& Writer() {
  static engine::io::BackgroundWriter* writer = [] {
    auto* made = new engine::io::BackgroundWriter;
    std::atexit([] { Writer().Flush(); });
    return made;
  }();
  return *writer;
}

void LogWriteErrors() {
  for (const auto& error : Writer().TakeErrors()) {
    engine::Debug::LogError("Error: Save file could not be written to " + error);
  }
}

// One run's pending save must land before the next run (or test) looks at its folder.
engine::StaticReset flushOnNewRuntime([] { Writer().Flush(); });

// Lives as long as the runtime, so that ending the runtime (quitting) writes pending saves.
class FlushWhenRuntimeEnds : public engine::Subsystem {
 public:
  ~FlushWhenRuntimeEnds() override { Writer().Flush(); }
};

}  // namespace

std::string SaveLoad::SavePath() { return engine::Application::persistentDataPath() + kFileName; }

namespace {
std::uint64_t savesRequested = 0;
engine::StaticReset resetSaveCount([] { savesRequested = 0; });
}  // namespace

std::uint64_t SaveLoad::SaveCount() { return savesRequested; }

void SaveLoad::SaveData(const CharacterData& data) {
  ++savesRequested;
  LogWriteErrors();
  if (auto* runtime = engine::Runtime::CurrentOrNull()) runtime->GetSubsystem<FlushWhenRuntimeEnds>();
  const std::vector<std::uint8_t> bytes = data.Serialize();
  Writer().Submit(SavePath(), std::string(bytes.begin(), bytes.end()));
}

std::optional<CharacterData> SaveLoad::LoadData() {
  Flush();
  const std::string path = SavePath();
  // Nothing of ours is being written now, so any temporary file is from an interrupted run.
  engine::io::RemoveStaleTemporaries(path);
  Loaded loaded = LoadDataFrom(path);
  if (!loaded.errorLine.empty()) engine::Debug::LogError(loaded.errorLine);
  return std::move(loaded.record);
}

void SaveLoad::Flush() {
  Writer().Flush();
  LogWriteErrors();
}
