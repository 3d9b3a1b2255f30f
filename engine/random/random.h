#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The program's one source of randomness, seeded once per run (--seed; each runtime reseeds).
// The game draws from Random; the publisher half (ad identifiers, the device stand-ins) draws
// from PublisherRandom, a second stream seeded from the same seed, so ads never shift the game's
// draws. Both are main-thread only (asserted where assertions are on): their draws are part of
// the run's deterministic sequence, which a worker's draw would shift.
struct Random {
  // Reseeds both streams.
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

// The publisher half's stream; the same operations as Random, reseeded by Random::InitState.
struct PublisherRandom {
  static float Range(float a, float b);
  static int Range(int a, int b);
  static float value();
  static std::uint32_t Next();
  // `digits` random lower-case hexadecimal digits.
  static std::string Hex(int digits);
  // A random version-4 UUID text ("xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx").
  static std::string Uuid();
};

}  // namespace engine
