#include "common/random.h"

namespace velmora {

namespace {

// PCG32 (XSH RR variant) with the reference multiplier and stream.
constexpr uint64_t Multiplier = 6364136223846793005ULL;
constexpr uint64_t Increment = 1442695040888963407ULL;

constexpr uint64_t Step(uint64_t state) {
  return state * Multiplier + Increment;
}

// Seeding as in the reference implementation, so that nearby seeds (consecutive tick counts)
// still start far apart.
constexpr uint64_t SeededState(uint64_t seed) {
  return Step(Step(0) + seed);
}

// Constant-initialised, so that even code running before main() gets the Randomize(0) sequence.
uint64_t GState = SeededState(0);

uint32_t NextRandom() {
  const uint64_t old = GState;
  GState = Step(old);
  const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

}  // namespace

void Randomize(uint32_t seed) {
  GState = SeededState(seed);
}

void RandomizeFrom(const IClock& clock) {
  Randomize(clock.TickCount());
}

int32_t Random(int32_t n) {
  if (n <= 0) {
    return 0;
  }
  // Scaling instead of '%' uses the high bits, which are the good ones; the bias is below
  // n / 2^32, far too small to matter in a game.
  return static_cast<int32_t>((static_cast<uint64_t>(NextRandom()) * static_cast<uint64_t>(n)) >> 32u);
}

double RandomFloat() {
  constexpr double Scale = 1.0 / 4294967296.0;  // 2^-32
  return static_cast<double>(NextRandom()) * Scale;
}

}  // namespace velmora
