#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "render/shape_meshes.h"
#include "scene/material.h"
#include "scene/oriented_box.h"

namespace velmora {

struct TPicture;

// One drawn shape: what the object shader reads per instance.
struct TObjectInstance {
  glm::mat4 Model;  // unit shape to world, the node's sizes included
  glm::vec4 FrontDiffuse;
  glm::vec4 BackDiffuse;
  glm::vec4 Ambient;   // rgb
  glm::vec4 Emission;  // rgb
  glm::vec4 Shape;     // cylinder radius at the bottom and the top (else 1, 1); texture scale u, v
};

// The box around the instance's shape in the world, for telling which lamps can reach it.
TOrientedBox InstanceBox(TShapeKind shape, const TObjectInstance& instance);

// The radius of a sphere around the box's centre that holds all of it (scene units), sheared
// or not.
float BoxBoundingRadius(const TOrientedBox& box);

// The radius of a sphere around the instance's centre that holds all of its shape (scene
// units).
float InstanceBoundingRadius(TShapeKind shape, const TObjectInstance& instance);

// What shapes must share to be drawn in one instanced call.
struct TBatchKey {
  TShapeKind Shape = TShapeKind::Cube;
  const void* TextureOwner = nullptr;  // null: untextured
  uint32_t TextureRevision = 0;
  const TPicture* TextureRaw = nullptr;
  TBlendingMode Blending = TBlendingMode::bmOpaque;
  TPolygonMode PolygonMode = TPolygonMode::pmFill;
  bool Lit = true;
  bool Fogged = true;
  bool DepthWrite = true;
  bool DoubleSided = false;
  bool FineGrid = false;  // a plane lit finely enough to show a lamp's pool at its corners

  bool operator==(const TBatchKey&) const = default;
};

struct TObjectBatch {
  TBatchKey Key;
  const std::shared_ptr<const TPicture>* Picture = nullptr;  // valid while Instances is not empty
  std::vector<TObjectInstance> Instances;
};

// The shapes of one frame, grouped into batches. Clear keeps every list's room, so a scene
// that does not change its make-up allocates nothing from frame to frame.
class TObjectBatches {
 public:
  void Clear();
  void Add(const TBatchKey& key, const std::shared_ptr<const TPicture>* picture, const TObjectInstance& instance);

  const std::vector<TObjectBatch>& Batches() const { return FBatches; }
  int InstanceCount() const { return FInstanceCount; }

 private:
  std::vector<TObjectBatch> FBatches;
  size_t FLast = 0;  // the batch the previous Add went to: neighbours in the tree often share it
  int FInstanceCount = 0;
};

}  // namespace velmora
