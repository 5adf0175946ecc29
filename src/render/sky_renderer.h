#pragma once
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "render/gl_objects.h"
#include "render/shader_program.h"

namespace velmora {

class TSkyDome;
class TTextureCache;
struct TCameraView;
struct TSceneContents;

// Draws the sky dome's bands, its stars and the sprites on it (the sun and the moon) behind
// everything, after the opaque scene: only the pixels nothing else covered get shaded. The
// sky writes no depth and takes no fog. Holds GL objects: it lives inside the GL context.
class TSkyRenderer {
 public:
  TSkyRenderer();

  // Returns the draw calls; adds the triangles to `triangles`.
  int Draw(const TSceneContents& contents, const TCameraView& view, const glm::mat4& viewProjection, double seconds,
           TTextureCache& textures, int& triangles);

  struct TVertex {
    glm::vec3 Direction;
    glm::vec4 Colour;
    glm::vec2 Extra;
  };

 private:
  void Rebuild(const TSkyDome& dome, const glm::mat3& rotation);

  TShaderProgram FColourProgram;
  int FViewProjection, FMode, FTime, FTwinkle, FBandStart, FBandStop;
  TShaderProgram FSpriteProgram;
  int FSpriteViewProjection, FSpriteTexture;
  TGlVertexArray FVertexArray;
  TGlBuffer FBuffer;        // the dome's triangles, then the stars
  TGlBuffer FSpriteBuffer;  // the sprites' quads, written every frame
  TGlVertexArray FSpriteArray;
  // What the buffer was built from.
  const TSkyDome* FBuiltDome = nullptr;
  uint32_t FBuiltRevision = 0;
  glm::mat3 FBuiltRotation{0.0f};
  int FDomeVertices = 0;
  int FStarVertices = 0;
  std::vector<TVertex> FSpriteVertices;
};

}  // namespace velmora
