#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "render/gl_objects.h"
#include "render/lens_flare_pattern.h"
#include "render/shader_program.h"

namespace velmora {

struct TCameraView;
struct TSceneContents;

// Draws the lens flare over the finished 3D scene when its source is on screen and not hidden.
//
// Whether the source is hidden is measured on the GPU: a small probe square at the source's
// pixel, on the far plane, counts how many of its pixels nothing was drawn in front of
// (an occlusion query). The count is read a frame later, when it is ready, so the frame never
// waits for it; the flare then shines in proportion, fading as a building slides over the sun.
// Holds GL objects: it lives inside the GL context.
class TLensFlareRenderer {
 public:
  TLensFlareRenderer();

  // Returns the draw calls.
  int Draw(const TSceneContents& contents, const TCameraView& view, const glm::mat4& viewProjection);

  // The share of the source seen when it was last measured, 0..1.
  float Visibility() const { return FVisibility; }
  // Takes the last measure when it is ready, without waiting for it.
  void ReadProbe();
  // A measure is under way: Visibility may change without anything moving.
  bool Measuring() const { return FQueryPending; }

  struct TVertex {
    glm::vec2 Pixel;
    glm::vec2 Local;
    glm::vec4 Colour;
    float Part;
  };

 private:
  void AddQuad(const glm::vec2& centre, const glm::vec2& along, const glm::vec2& across, const glm::vec4& colour,
               float part);

  // Made when a flare's source first comes on screen.
  std::unique_ptr<TShaderProgram> FProgram;
  int FViewSize = -1, FDepth = -1, FIntensity = -1;
  TGlVertexArray FVertexArray;
  TGlBuffer FBuffer;
  size_t FBufferVertices = 0;
  TGlQuery FQuery;
  bool FQueryPending = false;
  int FProbePixels = 0;  // pixels of the pending probe inside the view
  float FVisibility = 0.0f;
  std::vector<TVertex> FVertices;
  // The pattern and what it was made from.
  std::vector<TFlareElement> FPattern;
  float FPatternSize = -1.0f;
  uint32_t FPatternSeed = 0;
  int FPatternStreaks = -1;
  int FPatternRings = -1;
};

}  // namespace velmora
