#include "render/font_atlas.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/windows_1252.h"

// Static, so that no other part of the program that also brings in the rasteriser clashes
// with it (Debian's libstb carries one as well).
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace velmora {

namespace {
constexpr int kFirstCharacter = 32;
constexpr int kCharacterCount = 256 - kFirstCharacter;
constexpr float kLineSpacing = 1.25f;  // line height per em
constexpr int kBitmapWidth = 256;      // pixels; the height grows until every glyph fits
constexpr int kMaxBitmapHeight = 4096;  // pixels
constexpr int kGlyphPadding = 1;        // pixels between pictures, so filtering never mixes two

std::vector<unsigned char> ReadFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw std::runtime_error("Cannot open the font \"" + fileName + "\"");
  std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) throw std::runtime_error("Cannot read the font \"" + fileName + "\"");
  return data;
}
}  // namespace

TFontAtlas::TFontAtlas(const std::string& fontFile, const float emHeight) {
  const std::vector<unsigned char> data = ReadFile(fontFile);
  stbtt_fontinfo font;
  const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || stbtt_InitFont(&font, data.data(), offset) == 0) {
    throw std::runtime_error("Cannot read the font \"" + fontFile + "\": not a TrueType or OpenType font");
  }

  const float scale = stbtt_ScaleForMappingEmToPixels(&font, emHeight);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
  FAscent = static_cast<int>(std::lround(static_cast<float>(ascent) * scale));
  FDescent = static_cast<int>(std::lround(static_cast<float>(-descent) * scale));
  FLineHeight = kLineSpacing * emHeight;

  std::array<int, kCharacterCount> codePoints{};
  for (int i = 0; i < kCharacterCount; ++i) {
    codePoints[i] = static_cast<int>(CodePointOfWindows1252(static_cast<uint8_t>(kFirstCharacter + i)));
  }
  std::array<stbtt_packedchar, kCharacterCount> packed{};
  stbtt_pack_range range{};
  range.font_size = STBTT_POINT_SIZE(emHeight);
  range.array_of_unicode_codepoints = codePoints.data();
  range.num_chars = kCharacterCount;
  range.chardata_for_range = packed.data();

  // One pixel per pixel: the text is drawn at exactly this size on whole pixels.
  bool fits = false;
  for (int height = 64; !fits && height <= kMaxBitmapHeight; height *= 2) {
    FBitmap.assign(static_cast<size_t>(kBitmapWidth) * height, 0);
    stbtt_pack_context context;
    if (stbtt_PackBegin(&context, FBitmap.data(), kBitmapWidth, height, 0, kGlyphPadding, nullptr) == 0) {
      throw std::runtime_error("Cannot bake the font \"" + fontFile + "\": out of memory");
    }
    stbtt_PackSetOversampling(&context, 1, 1);
    fits = stbtt_PackFontRanges(&context, data.data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&context);
    FBitmapWidth = kBitmapWidth;
    FBitmapHeight = height;
  }
  if (!fits) throw std::runtime_error("Cannot bake the font \"" + fontFile + "\": its glyphs are too large");

  for (int i = 0; i < kCharacterCount; ++i) {
    const stbtt_packedchar& p = packed[i];
    TGlyph& g = FGlyphs[kFirstCharacter + i];
    g.X0 = p.x0;
    g.Y0 = p.y0;
    g.X1 = p.x1;
    g.Y1 = p.y1;
    // Without oversampling the offsets are whole pixels already.
    g.XOffset = static_cast<int>(std::lround(p.xoff));
    g.YOffset = static_cast<int>(std::lround(p.yoff));
    // Whole-pixel advances, as the game's original text output had: even spacing on the grid.
    g.Advance = static_cast<int>(std::lround(p.xadvance));
  }
}

int TFontAtlas::LineWidth(const std::string_view line) const {
  int width = 0;
  for (const char c : line) width += Glyph(static_cast<uint8_t>(c)).Advance;
  return width;
}

}  // namespace velmora
