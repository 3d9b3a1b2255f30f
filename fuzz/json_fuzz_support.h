#pragma once
// What the fuzz targets that read JSON share: they run without the service core, and the engine
// log stays off the terminal so that libFuzzer's own output is readable.

#include "engine/core/log.h"

namespace fuzz {

// Turns the engine log's console echo off, once.
inline void QuietLog() {
  static const bool once = [] {
    engine::Debug::SetConsoleEcho(false);
    return true;
  }();
  (void)once;
}

}  // namespace fuzz
