/*
 * Draws the flare in up to two calls: an invisible probe inside an occlusion query, then additive
 * quads with the last measured visibility as their intensity. Draw first collects an earlier
 * probe's count, then projects the source, sends a new probe if none is pending, and builds the
 * quads from a pattern kept between frames. Both passes refill the same vertex list and buffer, so
 * each uploads its own vertices right before drawing. With no flare, or a source off screen, the
 * visibility drops to zero and stays there until another count is read.
 */
#include "render/lens_flare_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "render/camera_view.h"
#include "render/flare_shader_source.h"
#include "render/gl_check.h"
#include "render/gl_state.h"
#include "render/scene_contents.h"
#include "scene/lens_flare.h"

namespace velmora {

namespace {
constexpr float kDesignHeight = 758.0f;  // pixels: the view height the flare's sizes are meant for
constexpr float kProbeHalf = 3.0f;       // pixels: half the probe square's side
constexpr float kProbePart = -1.0f;      // the probe is drawn without colour; its part is unused
// Room for 85 quads of six vertices; Draw doubles it when a pattern needs more, so it must not be
// zero.
constexpr size_t kFirstVertices = 512;
}  // namespace

TLensFlareRenderer::TLensFlareRenderer() : FBufferVertices(kFirstVertices) {
  glBindVertexArray(FVertexArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FBuffer.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FBufferVertices * sizeof(TVertex)), nullptr, GL_STREAM_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(TVertex));
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound at this call, and giving that buffer a new store
  // later keeps the pointers valid.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TVertex, Pixel)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TVertex, Local)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TVertex, Colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TVertex, Part)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  FVertices.reserve(kFirstVertices);
  CheckGlError("creating the lens flare renderer");
}

void TLensFlareRenderer::ReadProbe() {
  if (!FQueryPending) return;
  GLint available = GL_FALSE;
  glGetQueryObjectiv(FQuery.Name(), GL_QUERY_RESULT_AVAILABLE, &available);
  if (available != GL_TRUE) return;  // keep the last measure rather than wait
  GLuint samples = 0;
  glGetQueryObjectuiv(FQuery.Name(), GL_QUERY_RESULT, &samples);
  // Cleared only once the count is in hand; this is what lets the next Draw send a new probe.
  FQueryPending = false;
  // With 18 of 36 probe pixels passed the visibility is 0.5. The clamp matters because the count
  // is in samples, which can outnumber pixels on a multisampled target.
  FVisibility = FProbePixels > 0 ? std::clamp(static_cast<float>(samples) / static_cast<float>(FProbePixels), 0.0f, 1.0f)
                                 : 0.0f;
}

// `along` and `across` are half the quad's sides, as vectors from its centre. Local runs from -1
// to 1 over the quad whatever its size or turn, and the two triangles share the diagonal from a to
// c.
void TLensFlareRenderer::AddQuad(const glm::vec2& centre, const glm::vec2& along, const glm::vec2& across,
                                 const glm::vec4& colour, const float part) {
  const TVertex a{centre - along - across, {-1, -1}, colour, part};
  const TVertex b{centre + along - across, {1, -1}, colour, part};
  const TVertex c{centre + along + across, {1, 1}, colour, part};
  const TVertex d{centre - along + across, {-1, 1}, colour, part};
  for (const TVertex& v : {a, b, c, a, c, d}) FVertices.push_back(v);
}

int TLensFlareRenderer::Draw(const TSceneContents& contents, const TCameraView& view,
                             const glm::mat4& viewProjection) {
  ReadProbe();
  const TLensFlare* flare = contents.LensFlare;
  if (!flare) {
    FVisibility = 0.0f;
    return 0;
  }
  // The source is so far away that only its direction counts.
  const glm::dvec3 offset = glm::dvec3(contents.LensFlarePosition) - glm::dvec3(view.Position);
  // A zero offset has no direction, and normalizing it would give NaN.
  if (glm::length(offset) <= 0.0) return 0;
  const glm::vec4 clip = viewProjection * glm::vec4(glm::vec3(glm::normalize(offset)), 0.0f);
  const float width = static_cast<float>(std::max(view.ViewportWidth, 1));
  const float height = static_cast<float>(std::max(view.ViewportHeight, 1));
  // A source behind the eye has to go before the division: a negative w would mirror it back onto
  // the screen.
  if (clip.w <= 0.0f) {
    FVisibility = 0.0f;
    return 0;
  }
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) {
    FVisibility = 0.0f;
    return 0;
  }
  // From -1..1 to pixels, counted from the bottom left: the middle of a 1000 × 758 view is (500,
  // 379).
  const glm::vec2 source{(ndc.x + 1.0f) * 0.5f * width, (ndc.y + 1.0f) * 0.5f * height};

  if (!FProgram) {
    FProgram = std::make_unique<TShaderProgram>(kFlareVertexSource, kFlareFragmentSource);
    FViewSize = FProgram->UniformLocation("uViewSize");
    FDepth = FProgram->UniformLocation("uDepth");
    FIntensity = FProgram->UniformLocation("uIntensity");
  }
  FProgram->Use();
  glUniform2f(FViewSize, width, height);
  glBindVertexArray(FVertexArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FBuffer.Name());
  int drawCalls = 0;

  // The probe, unless the last one is still being counted.
  if (!FQueryPending) {
    FVertices.clear();
    AddQuad(source, {kProbeHalf, 0}, {0, kProbeHalf}, glm::vec4(0.0f), kProbePart);
    // Only the part of the probe inside the view can be counted, so a source near the edge is
    // measured against fewer pixels: at x = 1 the square spans 0 to 4, which makes 4 × 6 = 24
    // instead of 36.
    const float left = std::max(source.x - kProbeHalf, 0.0f), right = std::min(source.x + kProbeHalf, width);
    const float bottom = std::max(source.y - kProbeHalf, 0.0f), top = std::min(source.y + kProbeHalf, height);
    FProbePixels = static_cast<int>(std::lround(std::max(right - left, 0.0f) * std::max(top - bottom, 0.0f)));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FBufferVertices * sizeof(TVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(FVertices.size() * sizeof(TVertex)), FVertices.data());
    glUniform1f(FDepth, 1.0f);  // on the far plane: seen only where nothing was drawn
    glEnable(GL_DEPTH_TEST);
    // Where the depth buffer still holds the far plane, the probe's depth equals it and GL_LESS
    // would reject it. The masks keep the probe from leaving any trace in the picture or the depth
    // buffer.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glBeginQuery(GL_SAMPLES_PASSED, FQuery.Name());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(FVertices.size()));
    glEndQuery(GL_SAMPLES_PASSED);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    FQueryPending = true;
    ++drawCalls;
  }

  // The pattern depends on these four values alone, so it is rebuilt only when one of them
  // changes.
  if (flare->Size != FPatternSize || flare->Seed != FPatternSeed || flare->NumStreaks != FPatternStreaks ||
      flare->NumSecs != FPatternRings) {
    FPattern = BuildLensFlarePattern(flare->Size, flare->Seed, flare->NumStreaks, flare->NumSecs);
    FPatternSize = flare->Size;
    FPatternSeed = flare->Seed;
    FPatternStreaks = flare->NumStreaks;
    FPatternRings = flare->NumSecs;
  }
  // This visibility comes from an earlier probe, so the first frame with a flare only measures.
  if (FVisibility > 0.0f && !FPattern.empty()) {
    const float scale = height / kDesignHeight;
    const glm::vec2 centre{width * 0.5f, height * 0.5f};
    FVertices.clear();
    for (const TFlareElement& e : FPattern) {
      const glm::vec2 axis{std::cos(e.Angle), std::sin(e.Angle)};
      const glm::vec2 normal{-axis.y, axis.x};
      switch (e.Part) {
        case TFlarePart::Glow:
          AddQuad(source, {e.Length * scale, 0}, {0, e.Length * scale}, e.Colour, 0.0f);
          break;
        case TFlarePart::Streak:
          // A streak's Length is already half of it and serves as it is, while Width is the whole
          // width and is halved.
          AddQuad(source, axis * (e.Length * scale), normal * (0.5f * e.Width * scale), e.Colour, 1.0f);
          break;
        case TFlarePart::Ray:
          // A ray starts at the source, so its quad is centred half its length out: a ray of 40
          // pixels is centred at 20 and reaches 20 either way.
          AddQuad(source + axis * (0.5f * e.Length * scale), axis * (0.5f * e.Length * scale),
                  normal * (0.5f * e.Width * scale), e.Colour, 2.0f);
          break;
        case TFlarePart::Ring: {
          // Position 2 lands opposite the source: from (100, 100) with the centre at (500, 379)
          // the ring sits at (900, 658).
          const glm::vec2 at = source + (centre - source) * e.Position;
          AddQuad(at, {e.Length * scale, 0}, {0, e.Length * scale}, e.Colour, 3.0f);
          break;
        }
      }
    }
    if (FVertices.size() > FBufferVertices) {
      while (FBufferVertices < FVertices.size()) FBufferVertices *= 2;
    }
    // A fresh store again, so the probe drawn a moment ago keeps the vertices it was given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FBufferVertices * sizeof(TVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(FVertices.size() * sizeof(TVertex)), FVertices.data());
    glUniform1f(FDepth, 0.0f);
    glUniform1f(FIntensity, FVisibility);
    // The flare lies over the whole scene, so depth must not cut its quads; the measured
    // visibility alone dims it. Blending adds each quad to what is there, so their order does not
    // matter.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(FVertices.size()));
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    ++drawCalls;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  CheckGlError("drawing the lens flare");
  return drawCalls;
}

}  // namespace velmora
