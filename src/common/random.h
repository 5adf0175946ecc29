#pragma once

#include <cstdint>

#include "common/clock.h"

namespace velmora {

// The program's one shared pseudo-random generator (PCG32: small, fast and of good statistical
// quality). It is deterministic, so a seed replays the same sequence; the game re-seeds it from
// the clock where it wants variety. Starts as if Randomize(0) had been called. Not thread-safe:
// it belongs to the game thread.

void Randomize(uint32_t seed);

// Seeds from the clock's tick count.
void RandomizeFrom(const IClock& clock);

// A value in [0, n); 0 when n <= 0.
int32_t Random(int32_t n);

// A value in [0, 1), in steps of 2^-32.
double RandomFloat();

}  // namespace velmora
