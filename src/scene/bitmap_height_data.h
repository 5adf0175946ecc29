#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// A heightmap read from a greyscale picture: one height sample per pixel, 0..255.
//
// The samples tile the plane: outside the bitmap the data wraps around (x mod Width,
// y mod Height, negative coordinates too), so a course larger than its heightmap gets
// rolling ground everywhere instead of a cliff at the bitmap's border.
class TBitmapHeightData {
 public:
  // Loads any BMP (and the other formats the picture loader reads); colour pictures are
  // turned to grey by their luminance. Throws std::runtime_error naming the file when it
  // cannot be opened or decoded.
  explicit TBitmapHeightData(const std::string& fileName);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  const std::string& FileName() const { return FFileName; }

  // The grey level at pixel (x, y), row 0 being the top row of the picture; wraps.
  uint8_t Sample(int64_t x, int64_t y) const;

 private:
  std::string FFileName;
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FSamples;  // FWidth * FHeight, rows top first
};

}  // namespace velmora
