#include "render/object_renderer.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "render/gl_check.h"
#include "render/gl_state.h"
#include "render/lighting_shader_source.h"
#include "render/object_shader_source.h"
#include "render/texture_cache.h"

namespace velmora {

namespace {
constexpr int kCylinderSegments = 24;
constexpr size_t kFirstInstanceBytes = 256 * 1024;  // bytes: a course's scenery fits at once

}  // namespace

TObjectRenderer::TProgram::TProgram(const bool lit)
    : Program(std::string(kShaderVersion) + kObjectVertexSource,
              std::string(kShaderVersion) + (lit ? kLitDefinition : "") + kObjectFragmentHeader +
                  kLightingShaderSource + kObjectFragmentMain),
      Lighting(Program),
      ViewProjection(Program.UniformLocation("uViewProjection")),
      Texture(Program.UniformLocation("uTexture")),
      Fogged(Program.UniformLocation("uFogged")),
      Additive(Program.UniformLocation("uAdditive")) {}

TObjectRenderer::TObjectRenderer() : FLit(true), FUnlit(false), FMeshes(BuildShapeMeshes(kCylinderSegments)) {
  glBindVertexArray(FVertexArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FShapeBuffer.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FMeshes.Vertices.size() * sizeof(TShapeVertex)),
               FMeshes.Vertices.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(TShapeVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TShapeVertex, Position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TShapeVertex, Normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TShapeVertex, TexCoord)));
  glBindBuffer(GL_ARRAY_BUFFER, FInstanceBuffer.Name());
  FInstanceBytes = kFirstInstanceBytes;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FInstanceBytes), nullptr, GL_STREAM_DRAW);
  for (GLuint location = 3; location <= 11; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  PointInstancesAt(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  CheckGlError("creating the object renderer");
}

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

void TObjectRenderer::Upload(const TObjectBatches& batches, const glm::mat4& viewProjection,
                             const TFrameLighting& lighting) {
  for (const TProgram* program : {&FUnlit, &FLit}) {
    program->Program.Use();
    glUniformMatrix4fv(program->ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    program->Lighting.Set(lighting);
    glUniform1i(program->Texture, 0);
  }
  const std::vector<TObjectBatch>& list = batches.Batches();
  FOffsets.resize(list.size());
  size_t total = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    FOffsets[i] = total;
    total += list[i].Instances.size() * sizeof(TObjectInstance);
  }
  glBindBuffer(GL_ARRAY_BUFFER, FInstanceBuffer.Name());
  while (FInstanceBytes < total) FInstanceBytes *= 2;
  // A fresh store each frame, so GL never waits for the last frame to finish reading it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FInstanceBytes), nullptr, GL_STREAM_DRAW);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Instances.empty()) continue;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(FOffsets[i]),
                    static_cast<GLsizeiptr>(list[i].Instances.size() * sizeof(TObjectInstance)),
                    list[i].Instances.data());
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

int TObjectRenderer::Draw(const TObjectBatches& batches, const bool blended, TTextureCache& textures,
                          int& triangles) {
  const std::vector<TObjectBatch>& list = batches.Batches();
  int drawCalls = 0;
  const TProgram* current = nullptr;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(FVertexArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FInstanceBuffer.Name());
  for (size_t i = 0; i < list.size() && i < FOffsets.size(); ++i) {
    const TObjectBatch& batch = list[i];
    const TBatchKey& key = batch.Key;
    if (batch.Instances.empty() || (key.Blending != TBlendingMode::bmOpaque) != blended) continue;
    const TProgram* program = key.Lit ? &FLit : &FUnlit;
    if (program != current) {
      program->Program.Use();
      current = program;
    }
    const GLuint texture = key.TextureOwner && batch.Picture
                               ? textures.Texture(key.TextureOwner, key.TextureRevision, *batch.Picture)
                               : 0;
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : textures.White());
    glUniform1i(program->Fogged, key.Fogged);
    glUniform1i(program->Additive, key.Blending == TBlendingMode::bmAdditive);
    SetBlending(key.Blending);
    glDepthMask(key.DepthWrite ? GL_TRUE : GL_FALSE);
    if (key.DoubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    SetPolygonMode(key.PolygonMode);
    PointInstancesAt(FOffsets[i]);
    const TShapeRange& range = FMeshes.Range(key.Shape);
    const auto count = static_cast<GLsizei>(batch.Instances.size());
    glDrawArraysInstanced(GL_TRIANGLES, range.First, range.Count, count);
    ++drawCalls;
    triangles += range.Count / 3 * count;
  }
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
