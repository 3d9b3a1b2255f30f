#pragma once

namespace engine::detail {

// The stored settings' in-memory state for the current runtime.
struct SettingsStore {
  // Forgets the loaded values (a new runtime reads the file again on first use).
  static void Reset();
  // Writes the file when something changed since the last write.
  static void FlushIfDirty();
};

}  // namespace engine::detail
