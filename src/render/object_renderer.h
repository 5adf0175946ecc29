#pragma once
#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/frame_lighting.h"
#include "render/gl_objects.h"
#include "render/object_batches.h"
#include "render/shader_program.h"
#include "render/shape_meshes.h"

namespace velmora {

class TTextureCache;

// Draws the frame's shapes, one instanced call per batch, or more where lamps reach some of a
// batch's shapes: one for each set of lamps that reaches some of them, one for the rest.
// Holds GL objects: it lives inside the GL context.
class TObjectRenderer {
 public:
  TObjectRenderer();
  ~TObjectRenderer();

  // Sends every batch's instances to GL in one buffer, those that lamps reach first in each
  // batch, and keeps the frame's view and lighting; call once a frame, before drawing.
  void Upload(const TObjectBatches& batches, const glm::mat4& viewProjection, const TFrameLighting& lighting);

  // Where lamps light the shapes they reach from the next frame on: fine planes at the corners
  // of their grid and the rest per pixel, or every shape at its own corners only (the
  // cheapest, for the lowest detail: a pool spreads over the whole face it falls on).
  enum class TLampCorners { FineGrid, OwnCorners };
  void SetLampCorners(TLampCorners corners) { FLampsAtCorners = corners; }

  // Draws the opaque batches, or the blended ones (transparent and additive, which come after
  // the sky and do not write depth). Returns the draw calls; adds the triangles to `triangles`.
  int Draw(const TObjectBatches& batches, bool blended, TTextureCache& textures, int& triangles);

 private:
  // What one program is compiled for (see object_shader_source.h).
  enum TProgramFeature : uint32_t {
    pfLit = 1,
    pfVertexLamps = 2,
    pfPixelLamps = 4,
    pfTextured = 8,
    pfFogged = 16,
    pfCornerLamps = 32,
    // The lamps a VERTEX_LAMPS program carries to its pixels: three (one car's) without
    // these, six or eight with them. Every pixel pays for every slot, used or not.
    pfSixLampSlots = 64,
    pfEightLampSlots = 128,
    pfAll = 256,
  };

  struct TProgram {
    explicit TProgram(uint32_t features);
    TShaderProgram Program;
    TLightingUniforms Lighting;
    int ViewProjection, Texture, FogTarget;
    uint64_t Frame = 0;  // the frame whose view and light it holds
  };

  // Where a batch's instances lie in the buffer: first those some lamp reaches, grouped by
  // the lamps that reach them, then the rest.
  struct TBatchPart {
    size_t Offset = 0;      // bytes
    int Reached = 0;        // instances
    int Unreached = 0;      // instances
    size_t FirstGroup = 0;  // in FLampGroups
    size_t GroupCount = 0;
  };
  // Reached instances that the same lamps reach, one after the other in the buffer. A pixel
  // pays for every lamp its draw carries, and at night the cars' headlights reach only the
  // road near them: a batch lit by the union of its lamps paid for all of them everywhere.
  struct TLampGroup {
    uint32_t Lamps = 0;  // bit i: the frame's lamp i
    int Count = 0;       // instances
  };

  // The #version line and the definitions that pick a program's case.
  static std::string Definitions(uint32_t features);
  // The program for `features`, compiled on first use and brought up to this frame.
  const TProgram& Prepare(uint32_t features, bool additive);
  void PointInstancesAt(size_t byteOffset) const;

  std::array<std::unique_ptr<TProgram>, pfAll> FPrograms;
  TShapeMeshes FMeshes;
  TGlVertexArray FVertexArray;
  TGlBuffer FShapeBuffer;
  TGlBuffer FInstanceBuffer;
  size_t FInstanceBytes = 0;  // room in the instance buffer
  std::vector<TBatchPart> FParts;
  std::vector<TLampGroup> FLampGroups;
  std::vector<uint32_t> FMasks;  // per instance of the batch in hand: the lamps that reach it
  std::vector<std::pair<uint32_t, size_t>> FReached;  // lamps, instance index: the reached ones
  std::vector<TObjectInstance> FStaged;  // this frame's instances in buffer order
  glm::mat4 FViewProjection{1.0f};
  TFrameLighting FLighting;
  uint64_t FFrame = 0;
  TLampCorners FLampsAtCorners = TLampCorners::FineGrid;
};

}  // namespace velmora
