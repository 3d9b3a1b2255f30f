// SaveLoad's engine-facing half: the persistent data folder, the engine log, and the
// background writer that keeps file writes off the main thread.

#include "game/save/save_load.h"

#include <cstdlib>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/profile.h"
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
    const std::string line = "Error: Save file could not be written to " + error;
    engine::Debug::LogError(line);
    SaveLoad::Problem.Raise(SaveLoad::ProblemKind::WriteFailed, line);
  }
}

// What reached the disk before this runtime; its own count starts from there.
std::uint64_t reachedBefore = 0;

// One run's pending save must land before the next run (or test) looks at its folder. Errors
// still pending belong to a runtime that is gone (it logged what it saw when it ended).
engine::StaticReset flushOnNewRuntime([] {
  Writer().Flush();
  Writer().TakeErrors();
  reachedBefore = Writer().reachedDisk();
  SaveLoad::Problem.Clear();
});

// Lives as long as the runtime, so that ending the runtime (quitting) writes pending saves.
class FlushWhenRuntimeEnds : public engine::Subsystem {
 public:
  ~FlushWhenRuntimeEnds() override { SaveLoad::Flush(); }
};

}  // namespace

std::string SaveLoad::SavePath() { return engine::Application::persistentDataPath() + kFileName; }

namespace {
std::uint64_t savesRequested = 0;
engine::StaticReset resetSaveCount([] { savesRequested = 0; });
}  // namespace

std::uint64_t SaveLoad::SaveCount() { return savesRequested; }

std::uint64_t SaveLoad::SavesWritten() {
  Flush();
  return Writer().reachedDisk() - reachedBefore;
}

void SaveLoad::SaveData(const CharacterData& data) {
  engine::profile::Scope scope(engine::profile::Phase::Saves);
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
  if (loaded.damaged) Problem.Raise(ProblemKind::Damaged, loaded.errorLine);
  return std::move(loaded.record);
}

void SaveLoad::Flush() {
  Writer().Flush();
  LogWriteErrors();
}
