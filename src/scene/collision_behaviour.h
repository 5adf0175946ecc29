#pragma once
#include "scene/scene_node.h"

namespace velmora {

class TCollisionManager;

// Makes a node a collision body. It registers with its manager on creation and leaves it
// when destroyed, so freeing a node (or its behaviour) takes its body out of every check.
class TCollisionBehaviour {
 public:
  TCollisionBehaviour(TSceneNode& owner, TCollisionManager* manager, TCollisionBoundingMode mode);
  ~TCollisionBehaviour();
  TCollisionBehaviour(const TCollisionBehaviour&) = delete;
  TCollisionBehaviour& operator=(const TCollisionBehaviour&) = delete;

  TSceneNode& Owner() const { return *FOwner; }
  TCollisionManager* Manager() const { return FManager; }
  TCollisionBoundingMode BoundingMode() const { return FBoundingMode; }

  // A static body never moves once placed (scenery, gates, posts). The manager may index
  // static bodies once and skip static–static pairs, which no game rule can observe.
  bool Static() const { return FStatic; }
  void SetStatic(bool value);

 private:
  TSceneNode* FOwner;
  TCollisionManager* FManager;
  TCollisionBoundingMode FBoundingMode;
  bool FStatic = false;
};

}  // namespace velmora
