#pragma once

#include <cstdint>

// Whether a bus may drive on (Movable) or stands while it boards or delivers (Taking).
enum class BusStatus : std::int32_t {
  Movable = 0,
  Taking = 1,
};
