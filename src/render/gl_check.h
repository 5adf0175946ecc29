#pragma once

namespace velmora {

// In debug builds, throws std::runtime_error naming `where` and the GL error code when GL
// has recorded an error since the last check; release builds skip the query (it can stall
// the driver's pipeline).
void CheckGlError(const char* where);

}  // namespace velmora
