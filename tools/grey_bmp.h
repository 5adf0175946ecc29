// Writing an 8-bit greyscale (grey-paletted) BMP. stb_image_write only writes 24- and 32-bit
// BMPs, and the game's heightmap is meant to be one byte per pixel.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace velmora::tools {

// `pixels` holds `height` rows of `width` bytes, the top row first (as stb_image loads them).
[[nodiscard]] inline bool write_grey_bmp(const std::string& path, const int width, const int height,
                                         const std::vector<std::uint8_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  const std::uint32_t row_bytes = (static_cast<std::uint32_t>(width) + 3u) & ~3u;  // rows pad to 4 bytes
  const std::uint32_t header_bytes = 14 + 40 + 256 * 4;                            // file + info header + palette
  const std::uint32_t image_bytes = row_bytes * static_cast<std::uint32_t>(height);

  std::vector<std::uint8_t> file;
  file.reserve(header_bytes + image_bytes);
  const auto put16 = [&file](const std::uint32_t value) {
    file.push_back(static_cast<std::uint8_t>(value & 0xffu));
    file.push_back(static_cast<std::uint8_t>((value >> 8) & 0xffu));
  };
  const auto put32 = [&put16](const std::uint32_t value) {
    put16(value & 0xffffu);
    put16(value >> 16);
  };
  file.push_back('B');
  file.push_back('M');
  put32(header_bytes + image_bytes);
  put32(0);  // reserved
  put32(header_bytes);
  put32(40);  // BITMAPINFOHEADER
  put32(static_cast<std::uint32_t>(width));
  put32(static_cast<std::uint32_t>(height));  // positive: rows stored bottom-up
  put16(1);                                   // planes
  put16(8);                                   // bits per pixel
  put32(0);                                   // no compression
  put32(image_bytes);
  put32(2835);  // pixels per metre (72 dpi), horizontally
  put32(2835);  // and vertically
  put32(256);   // palette entries used
  put32(0);     // all of them matter
  for (std::uint32_t grey = 0; grey < 256; ++grey) {
    file.insert(file.end(), {static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
                             static_cast<std::uint8_t>(grey), 0});
  }
  for (int row = height - 1; row >= 0; --row) {
    const auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(row) * width;
    file.insert(file.end(), begin, begin + width);
    file.insert(file.end(), row_bytes - static_cast<std::uint32_t>(width), 0);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace velmora::tools
