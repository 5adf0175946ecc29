#include "scene/bitmap_height_data.h"

#include <memory>
#include <stdexcept>

// The decoder itself is compiled once, in picture.cpp.
#include <stb/stb_image.h>

namespace velmora {

namespace {
int64_t Wrap(int64_t v, int64_t size) {
  const int64_t r = v % size;
  return r < 0 ? r + size : r;
}
}  // namespace

TBitmapHeightData::TBitmapHeightData(const std::string& fileName) : FFileName(fileName) {
  int w = 0, h = 0, channels = 0;
  // Asking for one channel makes the decoder convert colour pictures to grey for us.
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
      stbi_load(fileName.c_str(), &w, &h, &channels, 1), &stbi_image_free);
  if (!data || w <= 0 || h <= 0) {
    const char* reason = stbi_failure_reason();
    throw std::runtime_error("Cannot load height data \"" + fileName + "\"" +
                             (reason ? std::string(": ") + reason : std::string()));
  }
  FWidth = w;
  FHeight = h;
  FSamples.assign(data.get(), data.get() + static_cast<size_t>(w) * static_cast<size_t>(h));
}

uint8_t TBitmapHeightData::Sample(int64_t x, int64_t y) const {
  const int64_t wx = Wrap(x, FWidth);
  const int64_t wy = Wrap(y, FHeight);
  return FSamples[static_cast<size_t>(wy * FWidth + wx)];
}

}  // namespace velmora
