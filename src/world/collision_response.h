#pragma once

namespace velmora {

class TGLCarGameWorld;
class TSceneNode;

// What happens when two collision bodies touch; hook it to the collision manager's
// OnCollision. object1 and object2 are bodies whose Tag is the id of the object they belong
// to (0: no object, the pair is ignored).
//
// A road gives whatever touches it the road's height to stand on; a car touching it also
// gets road grip. A car touching anything else but a road bounces: it reverses at 30 % of
// its speed and backs off for 0.1 s. Two bodies of one object never affect each other.
void CollisionManager1Collision(TGLCarGameWorld& World, TSceneNode* object1, TSceneNode* object2);

}  // namespace velmora
