/*
 * Keeps two generators with the same algorithm but separate state behind the static functions of
 * Random and PublisherRandom. InitState seeds both; from then on each value is made from Next() of
 * one stream, so the number and order of calls decide the results. Adding or moving a draw changes
 * what later calls on that stream return.
 */
#include "engine/random/random.h"

#include "engine/core/main_thread.h"

namespace engine {

namespace {
// xoshiro128** — small, fast and with a well-understood period; seeded through splitmix64.
struct Stream {
  // Not all zero, so a stream works even before it is seeded. Until InitState runs, both streams
  // give the same sequence.
  std::uint32_t s[4] = {1, 2, 3, 4};

  // k must be 1 to 31: a shift by 32 is undefined for a 32-bit value.
  static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

  static std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  void Seed(std::uint64_t seed) {
    WENDLOW_ASSERT_MAIN_THREAD("engine::Random");
    std::uint64_t x = seed;
    // Each call advances x, so a and b differ and together fill the four words.
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    s[0] = static_cast<std::uint32_t>(a);
    s[1] = static_cast<std::uint32_t>(a >> 32);
    s[2] = static_cast<std::uint32_t>(b);
    s[3] = static_cast<std::uint32_t>(b >> 32);
    // From an all-zero state the generator would return 0 forever, since its xors, shifts and
    // rotations cannot leave it.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
  }

  std::uint32_t Next() {
    WENDLOW_ASSERT_MAIN_THREAD("engine::Random");
    // Taken from the state before it is advanced. The xor lines below must keep their order, as
    // the later ones use words the earlier ones changed.
    std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }

  float Value() {
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f);
  }

  float Range(float a, float b) {
    float v = a + (b - a) * Value();
    // Rounding must not leave [a, b].
    if (a <= b) return v < a ? a : (v > b ? b : v);
    // Reached when a > b: Range(5, 2) gives a value held within [2, 5].
    return v < b ? b : (v > a ? a : v);
  }

  int Range(int a, int b) {
    // An empty or reversed range makes no draw, so the stream does not move.
    if (b <= a) return a;
    // Widened before subtracting, because the span can reach 4294967295, which does not fit an
    // int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Lemire's multiply-shift with rejection: uniform without modulo bias.
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    // The high half of m is the result and the low half shows whether the draw must be repeated.
    // The threshold is 2^32 mod span, which is below span, so the division can be skipped when low
    // >= span. For a span of 6 it is 4: a low half of 0 to 3 draws again.
    if (low < span) {
      std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
      while (low < threshold) {
        m = static_cast<std::uint64_t>(Next()) * span;
        low = static_cast<std::uint32_t>(m);
      }
    }
    return static_cast<int>(a + static_cast<std::int64_t>(m >> 32));
  }
};

Stream game;
Stream publisher;

// The publisher stream's seed is derived from the run's seed, distinct from the game's so the
// two sequences are unrelated.
constexpr std::uint64_t kPublisherSalt = 0x5075626C69736865ull;  // "Publishe"
}  // namespace

void Random::InitState(std::uint64_t seed) {
  game.Seed(seed);
  publisher.Seed(seed ^ kPublisherSalt);
}

std::uint32_t Random::Next() { return game.Next(); }
float Random::value() { return game.Value(); }
float Random::Range(float a, float b) { return game.Range(a, b); }
int Random::Range(int a, int b) { return game.Range(a, b); }

std::uint32_t PublisherRandom::Next() { return publisher.Next(); }
float PublisherRandom::value() { return publisher.Value(); }
float PublisherRandom::Range(float a, float b) { return publisher.Range(a, b); }
int PublisherRandom::Range(int a, int b) { return publisher.Range(a, b); }

// One draw gives eight digits, top four bits first, so 32 digits take four draws and 9 take two.
// Zero or fewer digits give an empty string and no draw.
std::string PublisherRandom::Hex(int digits) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(digits > 0 ? static_cast<std::size_t>(digits) : 0);
  std::uint32_t bits = 0;
  for (int i = 0; i < digits; ++i) {
    if (i % 8 == 0) bits = publisher.Next();
    out += kHex[(bits >> 28) & 15];
    bits <<= 4;
  }
  return out;
}

std::string PublisherRandom::Uuid() {
  std::string hex = Hex(32);
  hex[12] = '4';  // version 4: random
  const char nibble = hex[16];
  // Keeps the digit's low two bits: 'e' is 14, 14 & 3 is 2, and the result is 'a'.
  const int value = nibble <= '9' ? nibble - '0' : nibble - 'a' + 10;
  hex[16] = "89ab"[value & 3];  // the variant bits 10xx
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

}  // namespace engine
