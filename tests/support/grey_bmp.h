#pragma once
// Writes 8-bit greyscale BMP files, the format heightmaps come in. The image writer we use
// elsewhere only writes 24- and 32-bit BMPs, and a heightmap test should read the real thing:
// a 256-entry grey palette and rows stored bottom-up.
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

// `rows` lists the grey levels top row first, all rows of equal length.
inline void WriteGreyBmp(const std::string& path, const std::vector<std::vector<uint8_t>>& rows) {
  const auto height = static_cast<uint32_t>(rows.size());
  const auto width = static_cast<uint32_t>(rows.empty() ? 0 : rows.front().size());
  const uint32_t stride = (width + 3) / 4 * 4;  // rows are padded to 4 bytes
  constexpr uint32_t kHeaderSize = 14 + 40 + 256 * 4;
  const uint32_t fileSize = kHeaderSize + stride * height;

  std::vector<uint8_t> bytes;
  const auto put16 = [&](uint32_t v) {
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  bytes.push_back('B');
  bytes.push_back('M');
  put32(fileSize);
  put32(0);
  put32(kHeaderSize);
  put32(40);  // BITMAPINFOHEADER
  put32(width);
  put32(height);  // positive: bottom row first
  put16(1);       // planes
  put16(8);       // bits per pixel
  put32(0);       // no compression
  put32(stride * height);
  put32(2835);  // pixels per metre, 72 dpi
  put32(2835);
  put32(256);  // palette entries
  put32(0);
  for (uint32_t i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) bytes.push_back(static_cast<uint8_t>(i));
    bytes.push_back(0);
  }
  for (uint32_t r = height; r-- > 0;) {
    if (rows[r].size() != width) throw std::invalid_argument("WriteGreyBmp: ragged rows");
    bytes.insert(bytes.end(), rows[r].begin(), rows[r].end());
    bytes.insert(bytes.end(), stride - width, 0);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("WriteGreyBmp: cannot write " + path);
}

}  // namespace velmora::testing
