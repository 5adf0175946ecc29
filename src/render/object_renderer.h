#pragma once
#include <glm/mat4x4.hpp>
#include <vector>

#include "render/frame_lighting.h"
#include "render/gl_objects.h"
#include "render/object_batches.h"
#include "render/shader_program.h"
#include "render/shape_meshes.h"

namespace velmora {

class TTextureCache;

// Draws the frame's shapes, one instanced call per batch. Holds GL objects: it lives inside
// the GL context.
class TObjectRenderer {
 public:
  TObjectRenderer();

  // Sends every batch's instances to GL in one buffer and the frame's view and lighting to
  // both programs; call once a frame, before drawing.
  void Upload(const TObjectBatches& batches, const glm::mat4& viewProjection, const TFrameLighting& lighting);

  // Draws the opaque batches, or the blended ones (transparent and additive, which come after
  // the sky and do not write depth). Returns the draw calls; adds the triangles to `triangles`.
  int Draw(const TObjectBatches& batches, bool blended, TTextureCache& textures, int& triangles);

 private:
  // One of the two programs, lit or unlit, with its uniforms.
  struct TProgram {
    explicit TProgram(bool lit);
    TShaderProgram Program;
    TLightingUniforms Lighting;
    int ViewProjection, Texture, Fogged, Additive;
  };

  void PointInstancesAt(size_t byteOffset) const;

  TProgram FLit;
  TProgram FUnlit;
  TShapeMeshes FMeshes;
  TGlVertexArray FVertexArray;
  TGlBuffer FShapeBuffer;
  TGlBuffer FInstanceBuffer;
  size_t FInstanceBytes = 0;       // room in the instance buffer
  std::vector<size_t> FOffsets;    // byte offset of each batch's instances
};

}  // namespace velmora
