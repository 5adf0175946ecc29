#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// A decoded image: 8-bit RGBA rows, top row first.
struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes

  // Loads a BMP, JPEG or PNG file. Throws std::runtime_error naming the file when it
  // cannot be opened or decoded.
  static TPicture LoadFromFile(const std::string& fileName);
};

}  // namespace velmora
