/*
 * Turns the overlay's laid-out quads into GL draws. Build fills FBatch without touching GL, and
 * DrawBuilt uploads that batch and draws it run by run, so it shows whatever the latest Build
 * left. Font, text renderer, atlas and GUI renderer are made in that order, each from earlier
 * ones; a font that fails to load leaves the first two null and the rest carries on. SetSkin swaps
 * the atlas and uploads it again.
 */
#include "render/overlay_renderer.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "common/error_handler.h"
#include "render/font_atlas.h"
#include "render/gl_check.h"
#include "render/gl_state.h"
#include "render/overlay_batch_builder.h"
#include "render/overlay_shader_source.h"
#include "render/text_renderer.h"

namespace velmora {

namespace {
constexpr size_t kInitialBufferBytes = 64 * 1024;  // bytes: a menu and the HUD fit without growing

// Only a runtime_error becomes the null that stands for no font; any other exception leaves the
// constructor.
std::unique_ptr<const TFontAtlas> LoadFont(const std::string& fontFile) {
  try {
    return std::make_unique<const TFontAtlas>(fontFile, TOverlayRenderer::kTextHeight);
  } catch (const std::runtime_error& error) {
    ReportError(error.what());
    return nullptr;
  }
}

// Restores one capability to what it was when this was made.
class TSavedCapability {
 public:
  explicit TSavedCapability(GLenum capability) : FCapability(capability), FWasEnabled(glIsEnabled(capability)) {}
  ~TSavedCapability() {
    if (FWasEnabled) {
      glEnable(FCapability);
    } else {
      glDisable(FCapability);
    }
  }
  TSavedCapability(const TSavedCapability&) = delete;
  TSavedCapability& operator=(const TSavedCapability&) = delete;

 private:
  GLenum FCapability;
  GLboolean FWasEnabled;
};

// Fills polygons while it lives, whatever the scene drew its wireframes with.
class TFilledPolygons {
 public:
  TFilledPolygons() {
    glGetIntegerv(GL_POLYGON_MODE, FMode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }
  ~TFilledPolygons() { glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(FMode[0])); }
  TFilledPolygons(const TFilledPolygons&) = delete;
  TFilledPolygons& operator=(const TFilledPolygons&) = delete;

 private:
  GLint FMode[2] = {GL_FILL, GL_FILL};  // core profiles keep one mode for both faces
};
}  // namespace

TOverlayRenderer::TProgram::TProgram(const char* fragmentSource)
    : Program(kOverlayVertexSource, fragmentSource),
      ViewSize(Program.UniformLocation("uViewSize")),
      AtlasSize(Program.UniformLocation("uAtlasSize")),
      Atlas(Program.UniformLocation("uAtlas")) {}

TOverlayRenderer::TOverlayRenderer(const std::string& fontFile)
    : FFont(LoadFont(fontFile)),
      FText(FFont ? std::make_unique<const TTextRenderer>(*FFont) : nullptr),
      FAtlas(FFont.get(), nullptr),
      FGui(FAtlas, FText.get()),
      FTextured(kOverlayTexturedFragmentSource),
      FSolid(kOverlaySolidFragmentSource),
      FBufferBytes(kInitialBufferBytes) {
  glBindVertexArray(FVertexArray.Name());
  // glVertexAttribPointer records the bound buffer in the vertex array, so this bind must come
  // before those calls. DrawBuilt can later give the same buffer a new store without setting the
  // attributes again.
  glBindBuffer(GL_ARRAY_BUFFER, FBuffer.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FBufferBytes), nullptr, GL_STREAM_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(TOverlayVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(offsetof(TOverlayVertex, Position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TOverlayVertex, Texel)));
  glEnableVertexAttribArray(2);
  // Normalised: a byte of 255 reaches the shader as 1.0, and 51 as 0.2.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        BufferOffset(offsetof(TOverlayVertex, Colour)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  glBindTexture(GL_TEXTURE_2D, FTexture.Name());
  // Unfiltered, which llvmpipe reads about a third faster: glyphs and frame corners land on
  // whole pixels one texel each, and the skin's edges and centre are stretched only along
  // directions in which they do not change.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  UploadAtlas();
  CheckGlError("creating the overlay renderer");
}

TOverlayRenderer::~TOverlayRenderer() = default;

void TOverlayRenderer::UploadAtlas() const {
  glBindTexture(GL_TEXTURE_2D, FTexture.Name());
  // Rows of four-byte pixels are multiples of 4 long, so no padding is expected; an alignment of 8
  // left by other code would misread odd widths.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FAtlas.Width(), FAtlas.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               FAtlas.Pixels().data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TOverlayRenderer::SetSkin(const TPicture* skin) {
  // Quads built earlier hold texels of the former atlas, so Build must run again before the next
  // DrawBuilt.
  FAtlas = TOverlayAtlas(FFont.get(), skin);
  UploadAtlas();
  CheckGlError("uploading the GUI skin");
}

int TOverlayRenderer::TextWidth(const std::string_view text) const { return FText ? FText->TextWidth(text) : 0; }

int TOverlayRenderer::TextHeight(const std::string_view text) const { return FText ? FText->TextHeight(text) : 0; }

void TOverlayRenderer::UseProgram(const TProgram& program, const float layoutWidth, const float layoutHeight) const {
  program.Program.Use();
  glUniform2f(program.ViewSize, layoutWidth, layoutHeight);
  // Read from the atlas at each switch of program, so a skin that changes the atlas's size needs
  // no other update.
  glUniform2f(program.AtlasSize, static_cast<float>(FAtlas.Width()), static_cast<float>(FAtlas.Height()));
  glUniform1i(program.Atlas, 0);
}

void TOverlayRenderer::Build(const TSceneNode& root, const int viewWidth, const TOverlayView* view) {
  FBatch.Clear();
  AddOverlayNodes(FBatch, root, FGui, FText.get(), viewWidth, view);
}

void TOverlayRenderer::DrawBuilt(const int viewWidth, const int viewHeight, const float uiScale) {
  FLastQuadCount = FBatch.QuadCount();
  FLastDrawCallCount = 0;
  if (FBatch.Empty() || viewWidth <= 0 || viewHeight <= 0) return;

  {
    // The guards read the state when made, so they must stand before the changes below. They put
    // it back at the block's closing brace, ahead of CheckGlError.
    const TSavedCapability depthTest(GL_DEPTH_TEST);
    const TSavedCapability blend(GL_BLEND);
    const TSavedCapability cullFace(GL_CULL_FACE);
    const TSavedCapability scissorTest(GL_SCISSOR_TEST);
    const TFilledPolygons filled;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over an opaque 1.0 gives 0.5 + 1.0 ×
    // 0.5 = 1.0, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, viewWidth, viewHeight);
    // With a framebuffer 1600 wide and a scale of 2, the layout is 800 wide: a corner at x = 400
    // maps to clip x 0, framebuffer pixel 800. A scale of zero or less counts as 1.
    const float scale = uiScale > 0.0f ? uiScale : 1.0f;

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, FTexture.Name());

    const std::vector<TOverlayVertex>& vertices = FBatch.Vertices();
    const size_t bytes = vertices.size() * sizeof(TOverlayVertex);
    // The size never shrinks. A vertex takes 20 bytes and a quad six vertices, so the initial
    // 65536 bytes hold 546 quads; a larger frame raises the size for later frames too.
    FBufferBytes = std::max(FBufferBytes, bytes);
    glBindBuffer(GL_ARRAY_BUFFER, FBuffer.Name());
    // A fresh store each frame, so the driver never waits for last frame's draw to finish
    // reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FBufferBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glBindVertexArray(FVertexArray.Name());
    const TProgram* current = nullptr;
    // Without a depth test the later quad covers the earlier one, so runs must be drawn in order
    // and not sorted by program. The program is switched only where the kind changes.
    for (const TQuadRun& run : FBatch.Runs()) {
      const TProgram& program = run.Textured ? FTextured : FSolid;
      if (&program != current) UseProgram(program, static_cast<float>(viewWidth) / scale, static_cast<float>(viewHeight) / scale);
      current = &program;
      glDrawArrays(GL_TRIANGLES, run.FirstVertex, run.VertexCount);
      ++FLastDrawCallCount;
    }

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
  }
  CheckGlError("drawing the overlay");
}

}  // namespace velmora
