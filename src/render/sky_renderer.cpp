/*
 * Keeps the dome and its stars in one static vertex buffer and draws them with one program, then
 * draws each sky sprite as a textured quad with another. Draw first compares the scene's dome,
 * revision and rotation with those the buffer was built from, and calls Rebuild when they differ.
 * It then sets depth state for the far plane, draws bands, stars and sprites in that order so that
 * later ones blend over earlier ones, and puts the shared GL state back for the next pass.
 */
#include "render/sky_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/camera_view.h"
#include "render/gl_check.h"
#include "render/gl_state.h"
#include "render/scene_contents.h"
#include "render/sky_geometry.h"
#include "render/sky_shader_source.h"
#include "render/surface.h"
#include "render/texture_cache.h"
#include "scene/nodes.h"
#include "scene/sky_dome.h"

namespace velmora {

namespace {
// Must equal kMaxBands in the colour vertex shader, since Draw uploads whole arrays of this
// length.
constexpr int kMaxBands = 8;  // as many bands as the shader takes
constexpr size_t kFirstSpriteVertices = 12;

// Needs the target vertex array and its GL_ARRAY_BUFFER bound, because glVertexAttribPointer
// records both. Locations 0 to 2 match the inputs of both vertex shaders.
void PointSkyAttributes() {
  constexpr auto stride = static_cast<GLsizei>(sizeof(TSkyRenderer::TVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TSkyRenderer::TVertex, Direction)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TSkyRenderer::TVertex, Colour)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TSkyRenderer::TVertex, Extra)));
}
}  // namespace

TSkyRenderer::TSkyRenderer()
    : FColourProgram(kSkyColourVertexSource, kSkyColourFragmentSource),
      FViewProjection(FColourProgram.UniformLocation("uViewProjection")),
      FMode(FColourProgram.UniformLocation("uMode")),
      FTime(FColourProgram.UniformLocation("uTime")),
      FTwinkle(FColourProgram.UniformLocation("uTwinkle")),
      FBandStart(FColourProgram.UniformLocation("uBandStart")),
      FBandStop(FColourProgram.UniformLocation("uBandStop")),
      FSpriteProgram(kSkySpriteVertexSource, kSkySpriteFragmentSource),
      FSpriteViewProjection(FSpriteProgram.UniformLocation("uViewProjection")),
      FSpriteTexture(FSpriteProgram.UniformLocation("uTexture")) {
  // The pointers are set only once: a vertex array remembers the buffer's name, so later
  // glBufferData calls on that name leave them valid.
  glBindVertexArray(FVertexArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FBuffer.Name());
  PointSkyAttributes();
  glBindVertexArray(FSpriteArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FSpriteBuffer.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kFirstSpriteVertices * sizeof(TVertex)), nullptr,
               GL_STREAM_DRAW);
  PointSkyAttributes();
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  FSpriteVertices.reserve(kFirstSpriteVertices);
  CheckGlError("creating the sky renderer");
}

// Stars follow the bands in the buffer, so FDomeVertices is both the length of the triangle list
// and the index of the first star.
void TSkyRenderer::Rebuild(const TSkyDome& dome, const glm::mat3& rotation) {
  std::vector<TSkyBandVertex> bands;
  BuildSkyBandTriangles(dome, rotation, bands);
  std::vector<TStarPoint> stars;
  BuildStarPoints(dome, rotation, stars);
  std::vector<TVertex> vertices;
  vertices.reserve(bands.size() + stars.size());
  for (const TSkyBandVertex& v : bands) {
    // The colour is a filler, as the shader ignores it in mode 0. The band index travels as a
    // float and is rounded back there.
    vertices.push_back({v.Direction, glm::vec4(1.0f), {static_cast<float>(v.Band), v.Blend}});
  }
  for (const TStarPoint& s : stars) vertices.push_back({s.Direction, s.Colour, {s.Size, s.Phase}});
  glBindBuffer(GL_ARRAY_BUFFER, FBuffer.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  FDomeVertices = static_cast<int>(bands.size());
  FStarVertices = static_cast<int>(stars.size());
  FBuiltDome = &dome;
  FBuiltRevision = dome.Revision;
  FBuiltRotation = rotation;
}

int TSkyRenderer::Draw(const TSceneContents& contents, const TCameraView& view, const glm::mat4& viewProjection,
                       const double seconds, TTextureCache& textures, int& triangles) {
  const TSkyDome* dome = contents.SkyDome;
  if (!dome) return 0;
  // The vertices hold world directions, so a turned dome needs new ones even when its revision is
  // unchanged.
  if (dome != FBuiltDome || dome->Revision != FBuiltRevision || contents.SkyRotation != FBuiltRotation) {
    Rebuild(*dome, contents.SkyRotation);
  }
  int drawCalls = 0;
  FColourProgram.Use();
  glUniformMatrix4fv(FViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  // Behind everything, shaded only where nothing else is.
  glEnable(GL_DEPTH_TEST);
  // The shaders set z = w, a depth of exactly 1. GL_LESS would reject that against a buffer
  // cleared to 1.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);

  const int bandCount = std::min(static_cast<int>(dome->Bands.size()), kMaxBands);
  // Zeroed, because all kMaxBands entries are uploaded even when the dome has fewer bands.
  std::array<glm::vec4, kMaxBands> starts{}, stops{};
  for (int i = 0; i < bandCount; ++i) {
    const TSkyDomeBand& band = dome->Bands[static_cast<size_t>(i)];
    starts[static_cast<size_t>(i)] = band.StartColor;
    stops[static_cast<size_t>(i)] = band.StopColor;
  }
  glUniform4fv(FBandStart, kMaxBands, &starts[0].x);
  glUniform4fv(FBandStop, kMaxBands, &stops[0].x);

  glBindVertexArray(FVertexArray.Name());
  if (FDomeVertices > 0 && bandCount > 0) {
    glUniform1i(FMode, 0);
    glDrawArrays(GL_TRIANGLES, 0, FDomeVertices);
    ++drawCalls;
    triangles += FDomeVertices / 3;
  }
  if (FStarVertices > 0) {
    glUniform1i(FMode, 1);
    // Wrapped to a day, so the phase keeps its precision in a long run.
    glUniform1f(FTime, static_cast<float>(std::fmod(seconds, 86400.0)));
    glUniform1i(FTwinkle, dome->Twinkle);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_BLEND);
    // Additive: a star's light is added to the band colour already drawn, and overlapping stars
    // need no sorting.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDrawArrays(GL_POINTS, FDomeVertices, FStarVertices);
    glDisable(GL_PROGRAM_POINT_SIZE);
    ++drawCalls;
  }

  // The sun and the moon: quads facing the eye in their directions.
  const glm::mat4 viewMatrix = view.ViewMatrix();
  // glm indexes by column first, so these read the first two rows of the view matrix: the camera's
  // right and up axes in world space.
  const glm::vec3 right(viewMatrix[0][0], viewMatrix[1][0], viewMatrix[2][0]);
  const glm::vec3 up(viewMatrix[0][1], viewMatrix[1][1], viewMatrix[2][1]);
  FSpriteProgram.Use();
  glUniformMatrix4fv(FSpriteViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1i(FSpriteTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(FSpriteArray.Name());
  for (const TSkySprite& sky : contents.SkySprites) {
    const TSurface surface = ResolveSurface(sky.Sprite->Material);
    const GLuint texture =
        surface.Picture ? textures.Texture(surface.TextureOwner, surface.TextureRevision, *surface.Picture) : 0;
    // Sprites take no lighting, so emission simply adds to diffuse and stops at 1: 0.7 + 0.5 gives
    // 1. Alpha comes from diffuse alone.
    const glm::vec4 colour(glm::min(glm::vec3(surface.FrontDiffuse) + surface.Emission, glm::vec3(1.0f)),
                           surface.FrontDiffuse.a);
    // The half sizes are offsets from the direction's tip: with a unit direction straight ahead,
    // 0.1 reaches about 5.7 degrees to each side.
    const glm::vec3 across = right * sky.HalfWidth;
    const glm::vec3 upward = up * sky.HalfHeight;
    const glm::vec3 d = sky.Direction;
    FSpriteVertices.clear();
    const TVertex a{d - across - upward, colour, {0, 0}}, b{d + across - upward, colour, {1, 0}},
        c{d + across + upward, colour, {1, 1}}, e{d - across + upward, colour, {0, 1}};
    for (const TVertex& v : {a, b, c, a, c, e}) FSpriteVertices.push_back(v);
    glBindBuffer(GL_ARRAY_BUFFER, FSpriteBuffer.Name());
    // Fresh storage for each quad lets the driver keep the previous one's data until its draw has
    // finished, instead of waiting to overwrite it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kFirstSpriteVertices * sizeof(TVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(FSpriteVertices.size() * sizeof(TVertex)),
                    FSpriteVertices.data());
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : textures.White());
    SetBlending(surface.Blending);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(FSpriteVertices.size()));
    ++drawCalls;
    triangles += 2;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // glClear obeys the depth mask, so leaving it off would stop a later depth clear from working.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  CheckGlError("drawing the sky");
  return drawCalls;
}

}  // namespace velmora
