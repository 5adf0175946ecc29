#include "platform/screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

// Static, so that no other part of the program that also brings in the writer clashes with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace velmora {

void SaveScreenshot(const std::string& fileName, int width, int height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("Cannot save \"" + fileName + "\": the view is empty");
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL counts rows from the bottom, PNG from the top.
  for (size_t top = 0, bottom = static_cast<size_t>(height) - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
  }
  // The framebuffer's alpha is whatever the last draw left; a screenshot is opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  if (stbi_write_png(fileName.c_str(), width, height, 4, pixels.data(), static_cast<int>(rowBytes)) == 0) {
    throw std::runtime_error("Cannot write the screenshot \"" + fileName + "\"");
  }
}

}  // namespace velmora
