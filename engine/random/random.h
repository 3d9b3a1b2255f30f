#pragma once

#include <cstdint>

namespace engine {

// The program's one source of randomness, seeded once per run (--seed; each runtime reseeds).
// Main thread only (asserted where assertions are on): its draws are part of the run's
// deterministic sequence, which a worker's draw would shift.
struct Random {
  // Reseeds the generator.
  static void InitState(std::uint64_t seed);
  // A float in [a, b], both ends included.
  static float Range(float a, float b);
  // An int in [a, b): b is excluded; a when b <= a.
  static int Range(int a, int b);
  // A float in [0, 1], both ends included.
  static float value();
  // Raw 32 random bits.
  static std::uint32_t Next();
};

}  // namespace engine
