// The forms' and buttons' quads need no GL: these run without a display.
#include <gtest/gtest.h>

#include <string>

#include "render/gui_renderer.h"
#include "render/gui_skin.h"
#include "render/overlay_atlas.h"
#include "scene/gui.h"
#include "scene/picture.h"

namespace velmora {
namespace {

TPicture FlatPicture(const int width, const int height, const uint8_t grey) {
  TPicture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Pixels.assign(static_cast<size_t>(width) * height * 4, grey);
  return picture;
}

bool Inside(const glm::vec2& point, const TRect& rect) {
  return point.x >= rect.Min.x && point.x <= rect.Max.x && point.y >= rect.Min.y && point.y <= rect.Max.y;
}

TEST(GuiSkinTest, OnlyAFlatCentreCanBeFilledWithoutTheSkin) {
  const TPicture skin = TPicture::LoadFromFile(VELMORA_SOURCE_DIR "/data/gui.png");
  const auto centre = FlatCentreColour(skin);
  ASSERT_TRUE(centre.has_value());
  const uint8_t* middle = skin.Pixels.data() + (32 * 64 + 32) * 4;
  EXPECT_EQ(*centre, glm::vec4(middle[0], middle[1], middle[2], middle[3]) / 255.0f);

  TPicture dotted = skin;
  dotted.Pixels[(40 * 64 + 20) * 4] ^= 1;
  EXPECT_FALSE(FlatCentreColour(dotted).has_value());
}

// Whatever the sizes of skin and frame, every part stays inside the frame and reads only the
// skin's own pixels.
TEST(GuiRendererTest, FramePartsStayInsideTheFrameAndTheSkin) {
  const TPicture gameSkin = TPicture::LoadFromFile(VELMORA_SOURCE_DIR "/data/gui.png");
  TPicture dotted = gameSkin;
  dotted.Pixels[(40 * 64 + 20) * 4] ^= 1;
  const TPicture& patterned = dotted;
  const TPicture small = FlatPicture(20, 12, 200);
  const TPicture dot = FlatPicture(1, 1, 200);
  struct TFrameSize {
    float width, height;
  };
  for (const TPicture* skin : {&gameSkin, &patterned, &small, &dot}) {
    const TOverlayAtlas atlas(nullptr, skin);
    const TGuiRenderer gui(atlas, nullptr);
    for (const TFrameSize size : {TFrameSize{200, 120}, TFrameSize{25, 25}, TFrameSize{7, 40}, TFrameSize{0, 0}}) {
      SCOPED_TRACE(std::to_string(skin->Width) + "x" + std::to_string(skin->Height) + " skin, " +
                   std::to_string(size.width) + "x" + std::to_string(size.height) + " frame");
      TGuiForm form;
      form.Left = 30;
      form.Top = 20;
      form.Width = size.width;
      form.Height = size.height;
      TGuiButton button;
      button.Left = 30;
      button.Top = 20;
      button.Width = size.width;
      button.Height = size.height;
      TQuadBatch batch;
      gui.AddForm(batch, form);
      gui.AddButton(batch, button);

      const TRect frame{{30, 20}, {30 + size.width, 20 + size.height}};
      for (const TOverlayVertex& v : batch.Vertices()) {
        EXPECT_TRUE(Inside(v.Position, frame)) << v.Position.x << ", " << v.Position.y;
      }
      for (const TQuadRun& run : batch.Runs()) {
        if (!run.Textured) continue;
        for (int i = run.FirstVertex; i < run.FirstVertex + run.VertexCount; ++i) {
          const glm::vec2& texel = batch.Vertices()[i].Texel;
          EXPECT_TRUE(Inside(texel, atlas.SkinTexels()) || Inside(texel, atlas.PanelTexels()) ||
                      Inside(texel, atlas.BackingTexels()))
              << texel.x << ", " << texel.y;
        }
      }
      // A patterned centre is read from the skin, a flat one filled: never both. The one
      // filled quad a patterned form may have is the backing's centre under it (6 vertices).
      if (skin == &patterned) {
        int filled = 0;
        for (const TQuadRun& run : batch.Runs()) filled += run.Textured ? 0 : run.VertexCount;
        EXPECT_LE(filled, 6);
      }
    }
  }
}

}  // namespace
}  // namespace velmora
