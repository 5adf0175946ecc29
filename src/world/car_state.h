#pragma once
#include <cstddef>
#include <cstdint>

namespace velmora {

// The snapshot of one car as it travels between peers: eleven 32-bit floats, 44 bytes,
// little-endian on the wire, no header and no padding.
struct TCarState {
  float CarId = 0;     // the car's id; GetState writes 0 and the sender fills it in
  float PosX = 0;
  float PosY = 0;
  float PosZ = 0;
  float DirX = 0;
  float DirY = 0;
  float DirZ = 0;
  float Speed = 0;     // scene units per second, negative in reverse
  float LapCount = 0;  // completed laps
  float BestLap = 0;   // ms; 99999999 (1e8 as a float) while no lap is complete
  float LastLap = 0;   // ms; 0 while no lap is complete
};
static_assert(sizeof(TCarState) == 44, "TCarState must stay 44 bytes");

constexpr size_t kCarStateSize = 44;

// Writes the record as 44 little-endian bytes.
void EncodeCarState(const TCarState& state, uint8_t* out);
// Reads 44 little-endian bytes.
TCarState DecodeCarState(const uint8_t* in);

}  // namespace velmora
