#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "scene/aabb_grid.h"
#include "scene/oriented_box.h"
#include "scene/scene_node.h"

namespace velmora {

class TCollisionBehaviour;

using TCollisionEvent = std::function<void(TSceneNode* object1, TSceneNode* object2)>;

// Finds the pairs of registered bodies that touch and reports each to OnCollision.
//
// The order of the reports is that of a plain check of every pair: pairs (i, j) with i < j
// by registration order, sorted by i then j, object1 being the earlier-registered body. Each
// pair is tested at the moment it is reported, so a handler that moves a body (a bounce) is
// seen by the pairs after it. A handler may also free bodies: a body unregistered during a
// check is skipped for the rest of it. Bodies registered during a check join the next one.
//
// Static bodies (scenery) are kept in a grid that is rebuilt only after a body came, went or
// changed its static flag; only the moving bodies are looked up in it each check.
class TCollisionManager {
 public:
  TCollisionManager();
  ~TCollisionManager();
  TCollisionManager(const TCollisionManager&) = delete;
  TCollisionManager& operator=(const TCollisionManager&) = delete;

  TCollisionEvent OnCollision;

  // Checks all bodies once and reports every touching pair, except pairs of two static
  // bodies. Does not allocate once its buffers have grown to the scene.
  void CheckCollisions();
  // The same reports in the same order from trying every pair, static pairs included:
  // the reference the grid is measured against. Quadratic; for tests and benchmarks.
  void CheckCollisionsAllPairs();

  int BodyCount() const { return FLiveCount; }
  // How often the static grid has been built; a check that needs no rebuild leaves it.
  int IndexBuildCount() const { return FIndexBuildCount; }

  // Called by TCollisionBehaviour.
  void Register(TCollisionBehaviour* body);
  void Unregister(TCollisionBehaviour* body);
  // A body's static flag changed, or a static body was moved.
  void BodyChanged();

 private:
  class TCheckScope;

  void RebuildIndex();
  void CollectCandidates();
  void ReportIfTouching(TCollisionBehaviour& a, TCollisionBehaviour& b);
  void RemoveHoles();

  // Registration order; a body leaving during a check leaves a null hole until it ends.
  std::vector<TCollisionBehaviour*> FBodies;
  int FLiveCount = 0;
  bool FIndexDirty = true;
  bool FChecking = false;
  bool FHasHoles = false;
  int FIndexBuildCount = 0;

  // --- the index, valid while FIndexDirty is false ---
  std::vector<uint32_t> FStaticBodies;   // positions in FBodies; grid item k = FStaticBodies[k]
  std::vector<uint32_t> FMovingBodies;   // positions in FBodies
  std::vector<TAabb> FStaticBounds;
  TAabbGrid FStaticGrid;

  // --- reused by every check ---
  std::vector<TAabb> FMovingBounds;      // parallel to FMovingBodies
  std::vector<uint32_t> FSweepOrder;     // moving bodies by their lowest X
  std::vector<uint64_t> FCandidates;     // pair keys: earlier position << 32 | later position
  std::vector<TAabb> FAllBounds;         // the reference check's bounds, parallel to FBodies
};

}  // namespace velmora
