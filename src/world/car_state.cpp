/*
 * Converts a car snapshot to and from its wire bytes, one float at a time. Shifts fix the byte
 * order, so the result does not depend on the machine's own.
 */
#include "world/car_state.h"

#include <bit>
#include <cstring>

namespace velmora {
namespace {

void PutFloat(float v, uint8_t* out) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  // Lowest byte first: 1.0f has the bits 0x3F800000 and goes out as 00 00 80 3F.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

float GetFloat(const uint8_t* in) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
  return std::bit_cast<float>(bits);
}

}  // namespace

void EncodeCarState(const TCarState& state, uint8_t* out) {
  const float fields[11] = {state.CarId, state.PosX, state.PosY, state.PosZ, state.DirX, state.DirY,
                            state.DirZ,  state.Speed, state.LapCount, state.BestLap, state.LastLap};
  for (int i = 0; i < 11; ++i) PutFloat(fields[i], out + 4 * i);
}

TCarState DecodeCarState(const uint8_t* in) {
  TCarState s;
  // Must list the fields in the same order as EncodeCarState, since position alone identifies
  // them.
  float* const fields[11] = {&s.CarId, &s.PosX, &s.PosY, &s.PosZ, &s.DirX, &s.DirY,
                             &s.DirZ,  &s.Speed, &s.LapCount, &s.BestLap, &s.LastLap};
  for (int i = 0; i < 11; ++i) *fields[i] = GetFloat(in + 4 * i);
  return s;
}

}  // namespace velmora
