#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>

#include "render/gl_objects.h"
#include "render/gui_renderer.h"
#include "render/overlay_atlas.h"
#include "render/quad_batch.h"
#include "render/shader_program.h"
#include "render/overlay_batch_builder.h"

namespace velmora {

// The game's text face, Comic Neue Bold, from Debian's fonts-comic-neue.
inline constexpr const char* kGameFontFile = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

class TFontAtlas;
class TSceneNode;
class TTextRenderer;
struct TPicture;

// Draws the HUD texts and the in-view menus over the finished 3D frame: every THUDText and
// every TGuiForm with its buttons and labels in the tree, in tree order, in view pixels,
// blended, without depth test. A whole frame is one buffer upload from one texture (glyphs,
// white and the frame skin together) and a few draw calls: the forms' plain centres are
// filled by a program of their own, everything else is textured. The font is baked once.
//
// It holds GL objects, so it lives inside the window's GL context and must be destroyed
// before it.
class TOverlayRenderer {
 public:
  static constexpr float kTextHeight = 13.0f;  // pixels: the em height of the game's text

  // Bakes the font (the game uses Comic Neue Bold). When the file cannot be read as a font,
  // the error, naming the file, goes to ReportError once and the overlay draws no text from
  // then on; frames are drawn all the same.
  explicit TOverlayRenderer(const std::string& fontFile);
  ~TOverlayRenderer();
  TOverlayRenderer(const TOverlayRenderer&) = delete;
  TOverlayRenderer& operator=(const TOverlayRenderer&) = delete;

  // The picture the forms' and buttons' frames are cut from (the "Gui" material's); null
  // draws them as plain translucent rectangles. The pixels are copied, so the picture need
  // not outlive the call; call again when it changes.
  void SetSkin(const TPicture* skin);

  // Draws the overlay of the tree below root (root included) into the current framebuffer,
  // viewWidth × viewHeight pixels. Leaves depth test, blending, face culling, the scissor
  // test and the polygon mode as it found them; unbinds its program, buffers and texture.
  void Draw(const TSceneNode& root, int viewWidth, int viewHeight) {
    Build(root, viewWidth);
    DrawBuilt(viewWidth, viewHeight);
  }
  // Draw in two steps: laying the quads out needs no GL, so a frame can be compared with the
  // last one before anything is drawn.
  // `view` places the texts that label points of the 3D scene; without it they are left out.
  void Build(const TSceneNode& root, int viewWidth, const TOverlayView* view = nullptr);
  const TQuadBatch& Built() const { return FBatch; }
  // `uiScale` draws every layout pixel as that many of the framebuffer's: the quads were laid
  // out for a view of viewWidth / uiScale × viewHeight / uiScale.
  void DrawBuilt(int viewWidth, int viewHeight, float uiScale = 1.0f);

  bool HasFont() const { return FFont != nullptr; }
  // Pixels across the widest line of text as the overlay would draw it (0 without a font).
  int TextWidth(std::string_view text) const;
  // Pixels from the top of the first line to the bottom of the last (0 without a font).
  int TextHeight(std::string_view text) const;

  // What the last Draw sent to GL.
  int LastQuadCount() const { return FLastQuadCount; }
  int LastDrawCallCount() const { return FLastDrawCallCount; }

 private:
  // A program with its uniforms' locations.
  struct TProgram {
    explicit TProgram(const char* fragmentSource);
    TShaderProgram Program;
    GLint ViewSize;
    GLint AtlasSize;
    GLint Atlas;
  };

  void UploadAtlas() const;
  void UseProgram(const TProgram& program, float layoutWidth, float layoutHeight) const;

  std::unique_ptr<const TFontAtlas> FFont;
  std::unique_ptr<const TTextRenderer> FText;
  TOverlayAtlas FAtlas;
  TGuiRenderer FGui;
  TQuadBatch FBatch;
  TProgram FTextured;
  TProgram FSolid;
  TGlVertexArray FVertexArray;
  TGlBuffer FBuffer;
  TGlTexture FTexture;  // the atlas
  size_t FBufferBytes = 0;  // bytes the vertex buffer holds room for
  int FLastQuadCount = 0;
  int FLastDrawCallCount = 0;
};

}  // namespace velmora
