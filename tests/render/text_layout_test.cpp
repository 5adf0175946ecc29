// The font and text layout need no GL: these run without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "render/font_atlas.h"
#include "render/overlay_renderer.h"
#include "render/quad_batch.h"
#include "render/text_renderer.h"
#include "common/windows_1252.h"

namespace velmora {
namespace {

TEST(FontAtlasTest, AFileThatIsNoFontFailsNamingIt) {
  // One path does not exist and the other is a PNG that does, so both a failed open and failed
  // parsing must throw with the path in the message.
  for (const std::string& file : {std::string("/nonexistent/ComicNeue-Bold.otf"),
                                 std::string(VELMORA_SOURCE_DIR "/data/gui.png")}) {
    try {
      const TFontAtlas font(file, 13.0f);
      ADD_FAILURE() << "no error for " << file;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
  }
}

TEST(Windows1252Test, UpperBytesBecomeTheirUnicodeCharacters) {
  struct Case {
    uint8_t byte;
    char32_t codePoint;
  };
  // Windows-1252 departs from Latin-1 only in 0x80 to 0x9F. There 0x80 becomes U+20AC, while the
  // unassigned 0x81 keeps its own value, as do the bytes from 0xA0 up.
  for (const Case& c : {Case{'A', U'A'}, Case{0x80, U'€'}, Case{0x8A, U'Š'}, Case{0x92, U'’'}, Case{0x9F, U'Ÿ'},
                        Case{0x81, 0x81}, Case{0xA0, 0xA0}, Case{0xE4, U'ä'}, Case{0xFF, U'ÿ'}}) {
    EXPECT_EQ(CodePointOfWindows1252(c.byte), c.codePoint) << "byte " << int{c.byte};
  }
}

class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() : font(kGameFontFile, TOverlayRenderer::kTextHeight), text(font) {}

  // Members are initialised in declaration order, so font must stay above text, whose constructor
  // takes it.
  TFontAtlas font;
  TTextRenderer text;
};

TEST_F(TextLayoutTest, TheFontIsSizedByItsEmHeight) {
  // Comic Neue's ascent and descent are 0.9 and 0.25 em.
  EXPECT_EQ(font.Ascent(), 12);
  // The numbers fit an em of 13 pixels: 0.9 em is 11.7, giving 12, and 0.25 em is 3.25, giving 3.
  // The line height below keeps its fraction.
  EXPECT_EQ(font.Descent(), 3);
  EXPECT_FLOAT_EQ(font.LineHeight(), 16.25f);
  const TGlyph& capitalH = font.Glyph('H');
  EXPECT_NEAR(capitalH.Y1 - capitalH.Y0, 10, 1) << "cap height in pixels";
}

TEST_F(TextLayoutTest, EveryPrintableAnsiCharacterHasAPicture) {
  // The counter is an int because a uint8_t would wrap before reaching 256 and the loop would
  // never end.
  for (int c = 33; c < 256; ++c) {
    // Five of these codes are unassigned in Windows-1252; 0xA0 is the no-break space and 0xAD the
    // soft hyphen.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D || c == 0xA0 || c == 0xAD) continue;
    const TGlyph& glyph = font.Glyph(static_cast<uint8_t>(c));
    EXPECT_GT(glyph.X1 - glyph.X0, 0) << "character " << c;
    EXPECT_GT(glyph.Advance, 0) << "character " << c;
  }
  EXPECT_EQ(font.Glyph('\t').Advance, 0);
}

TEST_F(TextLayoutTest, WidthIsTheWidestLineWhateverTheLineBreak) {
  const int velmora = font.LineWidth("Velmora");
  const int ve = font.LineWidth("Ve");
  EXPECT_EQ(velmora, ve + font.LineWidth("lmora"));
  EXPECT_EQ(text.TextWidth(""), 0);
  for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
    EXPECT_EQ(text.TextWidth(std::string("Ve") + lineBreak + "Velmora"), velmora);
    EXPECT_EQ(text.TextWidth(std::string("Velmora") + lineBreak + "Ve"), velmora);
  }
  // A break pair counts once; two breaks leave an empty line between.
  EXPECT_EQ(text.TextHeight("a\r\nb"), 16 + font.CellHeight());
  // Only "\r\n" is a pair, so "\n\r" makes three lines. Two steps of 16.25 are 32.5, rounded once
  // to 33; rounding each step would give 32.
  EXPECT_EQ(text.TextHeight("a\n\rb"), 33 + font.CellHeight());
  // A trailing break opens an empty last line that still counts.
  EXPECT_EQ(text.TextHeight("a\n"), 16 + font.CellHeight());
}

TEST_F(TextLayoutTest, GlyphsLandOnWholePixelsFromARoundedStart) {
  TQuadBatch batch;
  text.AddText(batch, "Velmora", {10.4f, 19.6f}, {1, 1, 1, 1});
  // Stopping here on a wrong count keeps i / 6 inside the literal below.
  ASSERT_EQ(batch.QuadCount(), 7);
  int penX = 10;
  // Each quad takes six vertices, the first being its top left corner.
  for (size_t i = 0; i < batch.Vertices().size(); i += 6) {
    const TOverlayVertex& topLeft = batch.Vertices()[i];
    const TGlyph& glyph = font.Glyph(static_cast<uint8_t>("Velmora"[i / 6]));
    EXPECT_EQ(topLeft.Position.x, static_cast<float>(penX + glyph.XOffset));
    EXPECT_EQ(topLeft.Position.y, static_cast<float>(20 + font.Ascent() + glyph.YOffset));
    penX += glyph.Advance;
  }
}

TEST_F(TextLayoutTest, CentredLinesAreCentredEachOnItsOwn) {
  TQuadBatch batch;
  const TRect box{{100, 50}, {300, 100}};
  text.AddCentredText(batch, "Velmora\nVe", box, {1, 1, 1, 1});
  // Seven and two letters; the line break adds no quad.
  ASSERT_EQ(batch.QuadCount(), 9);
  const std::vector<TOverlayVertex>& v = batch.Vertices();
  // Each line's pen starts half its width left of the middle.
  const TGlyph& capitalV = font.Glyph('V');
  EXPECT_NEAR(v[0].Position.x - capitalV.XOffset, 200 - font.LineWidth("Velmora") / 2.0f, 0.5f);
  // Vertex 42 opens the eighth quad, the second line's V. Half a pixel of tolerance covers
  // rounding to whole pixels.
  EXPECT_NEAR(v[7 * 6].Position.x - capitalV.XOffset, 200 - font.LineWidth("Ve") / 2.0f, 0.5f);
  // Taking off the ascent and glyph offset leaves the top of the text block, centred on the box's
  // middle, y = 75.
  const float top = v[0].Position.y - font.Ascent() - capitalV.YOffset;
  EXPECT_NEAR(top, 75 - text.TextHeight("Velmora\nVe") / 2.0f, 0.5f);
}

}  // namespace
}  // namespace velmora
