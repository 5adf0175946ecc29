#pragma once
#include <cstdint>

namespace velmora {

// The race's state; the number travels in the host's race-state command.
enum TRaceState : uint8_t { RS_Idle = 0, RS_CountDown = 1, RS_Running = 2, RS_Finished = 3 };

}  // namespace velmora
