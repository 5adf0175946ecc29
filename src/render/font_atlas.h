#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Where one character's picture lies in the atlas bitmap and how it sits on the line, all in
// whole pixels so that text lands on the pixel grid and stays crisp.
struct TGlyph {
  int X0 = 0;  // the picture's rectangle in the bitmap: [X0, X1) × [Y0, Y1)
  int Y0 = 0;
  int X1 = 0;
  int Y1 = 0;
  int XOffset = 0;  // from the pen on the baseline to the picture's top-left corner
  int YOffset = 0;  // negative: above the baseline
  int Advance = 0;  // how far the pen moves on
};

// One font at one size, baked once into an 8-bit coverage bitmap for the 8-bit ANSI
// characters 32..255 (Windows-1252). Needs no GL: the overlay renderer uploads the bitmap.
class TFontAtlas {
 public:
  // emHeight is the character height in pixels (what Windows calls a font height of
  // -emHeight). Throws std::runtime_error naming the file when it cannot be read as a font.
  TFontAtlas(const std::string& fontFile, float emHeight);

  // Control characters have an empty picture and no advance.
  const TGlyph& Glyph(uint8_t character) const { return FGlyphs[character]; }

  int Ascent() const { return FAscent; }    // pixels above the baseline
  int Descent() const { return FDescent; }  // pixels below the baseline
  int CellHeight() const { return FAscent + FDescent; }
  float LineHeight() const { return FLineHeight; }  // pixels from one line's top to the next

  // Pixels the pen moves over one line of text (no line breaks in it).
  int LineWidth(std::string_view line) const;

  int BitmapWidth() const { return FBitmapWidth; }
  int BitmapHeight() const { return FBitmapHeight; }
  // BitmapWidth × BitmapHeight coverage values, top row first.
  const std::vector<uint8_t>& Bitmap() const { return FBitmap; }

 private:
  std::array<TGlyph, 256> FGlyphs{};
  int FAscent = 0;
  int FDescent = 0;
  float FLineHeight = 0.0f;
  int FBitmapWidth = 0;
  int FBitmapHeight = 0;
  std::vector<uint8_t> FBitmap;
};

}  // namespace velmora
