#pragma once
#include <string>

namespace velmora {

// Writes the current framebuffer's back buffer (width × height pixels from the bottom-left
// corner) to a PNG file, top row first. Call it after drawing and before swapping, while the
// frame is still there. Throws std::runtime_error naming the file when it cannot be written.
void SaveScreenshot(const std::string& fileName, int width, int height);

}  // namespace velmora
