/*
 * Draws a frame's batches in two steps that share one instance buffer. Upload works out which
 * lamps reach each lit instance, reorders the instances so that those with the same lamps lie
 * together, and notes where each batch's runs begin. Draw then walks the same batches by index,
 * picks a program from the feature bits for each run and issues one instanced call for it. Draw
 * relies on what Upload kept, so it needs the batch list as it was at the last Upload.
 */
#include "render/object_renderer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "render/gl_check.h"
#include "render/gl_state.h"
#include "render/lamps.h"
#include "render/lighting_shader_source.h"
#include "render/object_shader_source.h"
#include "render/texture_cache.h"

namespace velmora {

namespace {
constexpr int kCylinderSegments = 24;
constexpr size_t kFirstInstanceBytes = 256 * 1024;  // bytes: a course's scenery fits at once

}  // namespace

// GLSL wants the version line before anything else, so this text leads both stages. Both get the
// same definitions, which keeps their inputs and outputs matched.
std::string TObjectRenderer::Definitions(const uint32_t features) {
  std::string defines = kShaderVersion;
  if (features & pfLit) defines += kLitDefinition;
  if (features & pfVertexLamps) defines += "#define VERTEX_LAMPS\n";
  if (features & pfPixelLamps) defines += "#define PIXEL_LAMPS\n";
  if (features & pfTextured) defines += "#define TEXTURED\n";
  if (features & pfFogged) defines += "#define FOGGED\n";
  if (features & pfCornerLamps) defines += "#define CORNER_LAMPS\n";
  if (features & pfVertexLamps) {
    // Eight wins over six if both bits are set; a program with pfVertexLamps alone gets three
    // slots.
    const int slots = (features & pfEightLampSlots) ? 8 : (features & pfSixLampSlots) ? 6 : 3;
    defines += "#define LAMP_SLOTS " + std::to_string(slots) + "\n";
  }
  return defines;
}

// Members are built in the order the struct declares them: Program must stay first, as the others
// look up their uniforms in it.
TObjectRenderer::TProgram::TProgram(const uint32_t features)
    : Program(Definitions(features) + kLightingShaderSource + kObjectVertexSource,
              Definitions(features) + kObjectFragmentHeader + kLightingShaderSource + kObjectFragmentMain),
      Lighting(Program),
      ViewProjection(Program.UniformLocation("uViewProjection")),
      Texture(Program.UniformLocation("uTexture")),
      FogTarget(Program.UniformLocation("uFogTarget")) {}

TObjectRenderer::TObjectRenderer() : FMeshes(BuildShapeMeshes(kCylinderSegments)) {
  glBindVertexArray(FVertexArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FShapeBuffer.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FMeshes.Vertices.size() * sizeof(TShapeVertex)),
               FMeshes.Vertices.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(TShapeVertex));
  glEnableVertexAttribArray(0);
  // The call records the buffer bound at that moment, so the shape buffer must be bound here and
  // the instance buffer before PointInstancesAt.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TShapeVertex, Position)));
  glEnableVertexAttribArray(1);
  // Four components: a w above 0.5 tells the vertex shader to tilt the normal by the difference of
  // the two radii.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TShapeVertex, Normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TShapeVertex, TexCoord)));
  glBindBuffer(GL_ARRAY_BUFFER, FInstanceBuffer.Name());
  FInstanceBytes = kFirstInstanceBytes;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FInstanceBytes), nullptr, GL_STREAM_DRAW);
  // Locations 3 to 6 are the model matrix's columns, 7 to 11 the colours and the shape. Divisor 1
  // moves them on once per instance instead of once per vertex.
  for (GLuint location = 3; location <= 11; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  PointInstancesAt(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // No program is built here: each is built when a frame first asks for it. A start-up frame
  // needs two of the five a day's scene can use, and on software GL every program built
  // before the first frame keeps the window blank that much longer.
  CheckGlError("creating the object renderer");
}

TObjectRenderer::~TObjectRenderer() = default;

// Chooses the first instance of the next draw by moving the attribute pointers. The vertex array
// and the instance buffer must both be bound. With 144 bytes per instance, an offset of 288 starts
// at the third.
void TObjectRenderer::PointInstancesAt(const size_t byteOffset) const {
  constexpr auto stride = static_cast<GLsizei>(sizeof(TObjectInstance));
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          BufferOffset(byteOffset + offsetof(TObjectInstance, Model) + column * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(byteOffset + offsetof(TObjectInstance, FrontDiffuse)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(byteOffset + offsetof(TObjectInstance, BackDiffuse)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(byteOffset + offsetof(TObjectInstance, Ambient)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(byteOffset + offsetof(TObjectInstance, Emission)));
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(byteOffset + offsetof(TObjectInstance, Shape)));
}

// The features are the index into FPrograms, so they must stay below pfAll. The program is left in
// use, ready for the caller's lamps and draw call.
const TObjectRenderer::TProgram& TObjectRenderer::Prepare(const uint32_t features, const bool additive) {
  std::unique_ptr<TProgram>& slot = FPrograms[features];
  if (!slot) slot = std::make_unique<TProgram>(features);
  const TProgram& program = *slot;
  program.Program.Use();
  // Uniforms stay with their program, so the view and light are sent once a frame. Upload raises
  // FFrame before any draw, so a new program, whose Frame is 0, never passes for current.
  if (slot->Frame != FFrame) {
    slot->Frame = FFrame;
    glUniformMatrix4fv(program.ViewProjection, 1, GL_FALSE, glm::value_ptr(FViewProjection));
    program.Lighting.Set(FLighting);
    glUniform1i(program.Texture, 0);
  }
  // Set on every call, because additive and other batches can share a program within one frame.
  const glm::vec3 target = additive ? glm::vec3(0.0f) : FLighting.FogColour;
  glUniform3f(program.FogTarget, target.r, target.g, target.b);
  return program;
}

void TObjectRenderer::Upload(const TObjectBatches& batches, const glm::mat4& viewProjection,
                             const TFrameLighting& lighting) {
  ++FFrame;
  FViewProjection = viewProjection;
  FLighting = lighting;
  const std::vector<TObjectBatch>& list = batches.Batches();
  FParts.assign(list.size(), TBatchPart{});
  FLampGroups.clear();
  FStaged.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const TObjectBatch& batch = list[i];
    TBatchPart& part = FParts[i];
    part.Offset = FStaged.size() * sizeof(TObjectInstance);
    // With no lamps to test, the batch keeps its order and has no groups: all of it is drawn as
    // one unreached run.
    if (!batch.Key.Lit || lighting.LampCount == 0) {
      FStaged.insert(FStaged.end(), batch.Instances.begin(), batch.Instances.end());
      part.Unreached = static_cast<int>(batch.Instances.size());
      continue;
    }
    FMasks.assign(batch.Instances.size(), 0u);
    FReached.clear();
    for (size_t k = 0; k < batch.Instances.size(); ++k) {
      const TOrientedBox box = InstanceBox(batch.Key.Shape, batch.Instances[k]);
      const float radius = BoxBoundingRadius(box);
      for (int l = 0; l < lighting.LampCount; ++l) {
        const TLamp& lamp = lighting.Lamps[static_cast<size_t>(l)];
        // The sphere test comes first and spares the box test for lamps out of range. Bit l is the
        // lamp's index in this frame's lighting, so the mask has room for 32 lamps.
        if (LampReachesSphere(lamp, box.Centre, radius) && LampReachesBox(lamp, box)) FMasks[k] |= 1u << l;
      }
      if (FMasks[k] != 0) FReached.emplace_back(FMasks[k], k);
    }
    // By lamps, then in the batch's own order, so that each group is one run in the buffer.
    std::sort(FReached.begin(), FReached.end());
    // For example, masks 2, 0, 1, 2, 0 sort to (1, 2), (2, 0), (2, 3). That makes a group of one
    // and a group of two, and the buffer order 2, 0, 3, then the unreached 1 and 4.
    part.FirstGroup = FLampGroups.size();
    for (const auto& [lamps, k] : FReached) {
      // The size check starts a new group for each batch even when the previous batch ended on the
      // same lamps; without it the two would merge and the offsets in Draw would go wrong.
      if (FLampGroups.size() == part.FirstGroup || FLampGroups.back().Lamps != lamps) {
        FLampGroups.push_back({lamps, 0});
      }
      FLampGroups.back().Count += 1;
      FStaged.push_back(batch.Instances[k]);
    }
    part.GroupCount = FLampGroups.size() - part.FirstGroup;
    part.Reached = static_cast<int>(FReached.size());
    for (size_t k = 0; k < batch.Instances.size(); ++k) {
      if (FMasks[k] == 0) FStaged.push_back(batch.Instances[k]);
    }
    part.Unreached = static_cast<int>(batch.Instances.size()) - part.Reached;
  }
  // The room only grows, by doubling from a start that must not be zero: 2000 instances need
  // 288000 bytes, so 262144 becomes 524288.
  const size_t total = FStaged.size() * sizeof(TObjectInstance);
  glBindBuffer(GL_ARRAY_BUFFER, FInstanceBuffer.Name());
  while (FInstanceBytes < total) FInstanceBytes *= 2;
  // A fresh store each frame, so GL never waits for the last frame to finish reading it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FInstanceBytes), nullptr, GL_STREAM_DRAW);
  if (total > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(total), FStaged.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

int TObjectRenderer::Draw(const TObjectBatches& batches, const bool blended, TTextureCache& textures,
                          int& triangles) {
  const std::vector<TObjectBatch>& list = batches.Batches();
  int drawCalls = 0;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(FVertexArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FInstanceBuffer.Name());
  for (size_t i = 0; i < list.size() && i < FParts.size(); ++i) {
    const TObjectBatch& batch = list[i];
    const TBatchKey& key = batch.Key;
    const TBatchPart& part = FParts[i];
    // Empty batches must be skipped before the texture lookup, since their Picture pointer may no
    // longer be valid.
    if (part.Reached + part.Unreached == 0 || (key.Blending != TBlendingMode::bmOpaque) != blended) continue;
    const GLuint texture = key.TextureOwner && batch.Picture
                               ? textures.Texture(key.TextureOwner, key.TextureRevision, *batch.Picture)
                               : 0;
    uint32_t features = 0;
    if (key.Lit) features |= pfLit;
    // A texture name of 0 selects a program that never samples, so the shape shows its plain
    // colours.
    if (texture != 0) features |= pfTextured;
    if (key.Fogged && FLighting.FogOn) features |= pfFogged;
    glBindTexture(GL_TEXTURE_2D, texture);
    SetBlending(key.Blending);
    glDepthMask(key.DepthWrite ? GL_TRUE : GL_FALSE);
    if (key.DoubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    SetPolygonMode(key.PolygonMode);
    const bool additive = key.Blending == TBlendingMode::bmAdditive;
    // Draws with whatever program is in use, so Prepare must run first. A range of 36 vertices
    // with 10 instances adds 120 triangles.
    const auto draw = [&](TShapeKind shape, size_t offset, int count) {
      PointInstancesAt(offset);
      const TShapeRange& range = FMeshes.Range(shape);
      glDrawArraysInstanced(GL_TRIANGLES, range.First, range.Count, count);
      ++drawCalls;
      triangles += range.Count / 3 * count;
    };
    size_t offset = part.Offset;
    for (size_t g = part.FirstGroup; g < part.FirstGroup + part.GroupCount; ++g) {
      const TLampGroup& group = FLampGroups[g];
      // A fine plane takes the lamps at the corners of its grid, and at the lowest detail
      // every shape at its own corners; any other shape takes them per pixel.
      const bool ownCorners = FLampsAtCorners == TLampCorners::OwnCorners;
      const bool grid = !ownCorners && key.FineGrid;
      const int reaching = std::popcount(group.Lamps);
      // Three lamps fit the basic slots, four to six take six, and seven or more take eight. The
      // bits join the key only for the grid, so other cases do not compile the same program twice.
      const uint32_t slots = reaching > 6 ? pfEightLampSlots : reaching > 3 ? pfSixLampSlots : 0u;
      const uint32_t lamps = ownCorners ? pfCornerLamps : grid ? pfVertexLamps | slots : pfPixelLamps;
      const TProgram& program = Prepare(features | lamps, additive);
      // Groups can share a program, so the lamps are set again for each group.
      program.Lighting.SetLamps(FLighting, group.Lamps);
      // The grid replaces only the mesh; the instance data is the same as for the plain plane.
      draw(grid ? TShapeKind::QuadGrid : key.Shape, offset, group.Count);
      offset += static_cast<size_t>(group.Count) * sizeof(TObjectInstance);
    }
    // No lamp bits here: a lit batch's remaining shapes get only the sun and the ambient light.
    if (part.Unreached > 0) {
      Prepare(features, additive);
      draw(key.Shape, part.Offset + part.Reached * sizeof(TObjectInstance),
           part.Unreached);
    }
  }
  // Puts the state back for whatever draws next. The depth mask matters most: while it is off,
  // even glClear leaves the depth buffer untouched.
  SetPolygonMode(TPolygonMode::pmFill);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  CheckGlError(blended ? "drawing the blended shapes" : "drawing the opaque shapes");
  return drawCalls;
}

}  // namespace velmora
