/*
 * Keeps a body in its manager's list for as long as the body lives; with a null manager it joins
 * no check.
 */
#include "scene/collision_behaviour.h"

#include "scene/collision_manager.h"

namespace velmora {

TCollisionBehaviour::TCollisionBehaviour(TSceneNode& owner, TCollisionManager* manager,
                                         TCollisionBoundingMode mode)
    : FOwner(&owner), FManager(manager), FBoundingMode(mode) {
  if (FManager) FManager->Register(this);
}

TCollisionBehaviour::~TCollisionBehaviour() {
  if (FManager) FManager->Unregister(this);
}

void TCollisionBehaviour::SetStatic(bool value) {
  // Setting the same value again must not cost a rebuild of the static grid.
  if (FStatic == value) return;
  FStatic = value;
  if (FManager) FManager->BodyChanged();
}

}  // namespace velmora
