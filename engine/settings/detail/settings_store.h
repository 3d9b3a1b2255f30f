#pragma once

namespace engine::detail {

// The stored settings' in-memory state for the current runtime.
struct SettingsStore {
  // Forgets the loaded values (a new runtime reads the file again on first use), once every write
  // handed over before is on disk.
  static void Reset();
  // End of a frame: hands the file to the background writer when something changed since the last
  // hand-over, and reports writes that failed since (their changes are handed over again).
  static void FlushIfDirty();
  // Quit and pause: the same, then waits until the file is on disk (the process may end next).
  static void WriteNow();
};

}  // namespace engine::detail
