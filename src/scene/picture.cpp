#include "scene/picture.h"

#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace velmora {

TPicture TPicture::LoadFromFile(const std::string& fileName) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(fileName.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* reason = stbi_failure_reason();
    throw std::runtime_error("Cannot load picture \"" + fileName + "\"" +
                             (reason ? std::string(": ") + reason : std::string()));
  }
  TPicture p;
  p.Width = w;
  p.Height = h;
  p.Pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return p;
}

}  // namespace velmora
