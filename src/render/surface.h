#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "scene/material.h"

namespace velmora {

// How a node's faces are drawn: its material, or the library material it names, boiled down
// to what the shaders and the GL state need.
struct TSurface {
  glm::vec4 FrontDiffuse{0.8f, 0.8f, 0.8f, 1.0f};
  glm::vec4 BackDiffuse{0.8f, 0.8f, 0.8f, 1.0f};
  glm::vec3 Ambient{0.2f, 0.2f, 0.2f};
  glm::vec3 Emission{0.0f, 0.0f, 0.0f};
  glm::vec2 TextureScale{1.0f, 1.0f};
  // The picture to show, or null; the owner and revision key its upload.
  const std::shared_ptr<const TPicture>* Picture = nullptr;
  const void* TextureOwner = nullptr;
  uint32_t TextureRevision = 0;
  TBlendingMode Blending = TBlendingMode::bmOpaque;
  TPolygonMode PolygonMode = TPolygonMode::pmFill;
  bool Lit = true;
  bool Fogged = true;
  bool DepthWrite = true;
};

// A library material's surface; its picture shows when `textured` and it has one.
TSurface LibrarySurface(const TLibMaterial& library, bool textured);

// A node's surface. With a library material the library decides everything, and its picture
// shows when the node enables textures; otherwise the node's own colours count, and its own
// picture (a sprite's) shows whenever it has one, as loading a picture into a material turns
// its texture on.
TSurface ResolveSurface(const TMaterial& material);

}  // namespace velmora
