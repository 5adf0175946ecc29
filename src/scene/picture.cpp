/*
 * Decodes an image file through stb_image into a TPicture that holds its own copy of the pixels.
 */
#include "scene/picture.h"

#include <memory>
#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace velmora {

TPicture TPicture::LoadFromFile(const std::string& fileName) {
  int w = 0, h = 0, channels = 0;
  // Freed however this ends, a failed copy included.
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
      stbi_load(fileName.c_str(), &w, &h, &channels, 4), &stbi_image_free);
  if (!data) {
    const char* reason = stbi_failure_reason();
    throw std::runtime_error("Cannot load picture \"" + fileName + "\"" +
                             (reason ? std::string(": ") + reason : std::string()));
  }
  TPicture p;
  p.Width = w;
  p.Height = h;
  // The loader was asked for 4 channels, so there are 4 bytes per pixel whatever the file stores:
  // 2 × 3 pixels copy 24 bytes.
  p.Pixels.assign(data.get(), data.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  return p;
}

}  // namespace velmora
