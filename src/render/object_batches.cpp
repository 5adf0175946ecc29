#include "render/object_batches.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace velmora {

namespace {
// Batches left empty by a scene that changed (a texture that went away) are dropped once
// there are this many, so old keys do not pile up.
constexpr size_t kMostBatches = 64;

// Half the unit shape's size along each of its own axes, before the instance's Model scales
// and turns it.
glm::vec3 InstanceHalfSize(const TShapeKind shape, const TObjectInstance& instance) {
  // A cylinder's radius is its own.
  if (shape == TShapeKind::Cylinder) {
    const float radius = std::max(std::abs(instance.Shape.x), std::abs(instance.Shape.y));
    return {radius, 0.5f, radius};
  }
  if (shape == TShapeKind::Quad || shape == TShapeKind::QuadGrid) return {0.5f, 0.5f, 0.0f};
  return glm::vec3(0.5f);
}
}  // namespace

TOrientedBox InstanceBox(const TShapeKind shape, const TObjectInstance& instance) {
  return MakeOrientedBox(instance.Model, InstanceHalfSize(shape, instance));
}

float BoxBoundingRadius(const TOrientedBox& box) {
  return box.HalfExtents[0] + box.HalfExtents[1] + box.HalfExtents[2];
}

float InstanceBoundingRadius(const TShapeKind shape, const TObjectInstance& instance) {
  return BoxBoundingRadius(InstanceBox(shape, instance));
}

void TObjectBatches::Clear() {
  if (FBatches.size() > kMostBatches) {
    std::erase_if(FBatches, [](const TObjectBatch& batch) { return batch.Instances.empty(); });
  }
  for (TObjectBatch& batch : FBatches) batch.Instances.clear();
  FLast = 0;
  FInstanceCount = 0;
}

void TObjectBatches::Add(const TBatchKey& key, const std::shared_ptr<const TPicture>* picture,
                         const TObjectInstance& instance) {
  if (FLast >= FBatches.size() || !(FBatches[FLast].Key == key)) {
    const auto found =
        std::find_if(FBatches.begin(), FBatches.end(), [&key](const TObjectBatch& batch) { return batch.Key == key; });
    if (found == FBatches.end()) {
      FBatches.push_back({key, picture, {}});
      FLast = FBatches.size() - 1;
    } else {
      FLast = static_cast<size_t>(found - FBatches.begin());
    }
  }
  TObjectBatch& batch = FBatches[FLast];
  batch.Picture = picture;
  batch.Instances.push_back(instance);
  ++FInstanceCount;
}

}  // namespace velmora
