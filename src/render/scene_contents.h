#pragma once
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "render/lamps.h"
#include "render/object_batches.h"

namespace velmora {

class TFrustum;
class TLensFlare;
class TSceneNode;
class TSkyDome;
class TSprite;
struct TCameraView;

// A sprite on the sky dome, drawn infinitely far away in its direction from the dome, as
// large as it looks from the dome's centre.
struct TSkySprite {
  const TSprite* Sprite = nullptr;
  glm::vec3 Direction{0.0f, 1.0f, 0.0f};  // world, unit
  float HalfWidth = 0.0f;                  // tangent of half its width's angle
  float HalfHeight = 0.0f;                 // tangent of half its height's angle
};

// What one frame shows of the scene tree, gathered in one walk.
struct TSceneContents {
  TObjectBatches Objects;
  std::vector<TLamp> Lamps;  // every shining light; the nearest are chosen later
  const TSkyDome* SkyDome = nullptr;  // the first visible one
  glm::mat3 SkyRotation{1.0f};        // its absolute frame, unit columns
  std::vector<TSkySprite> SkySprites;
  const TLensFlare* LensFlare = nullptr;  // the first visible one
  glm::vec3 LensFlarePosition{0.0f};      // world
  int CulledShapes = 0;                    // left out as outside the view

  // Empties everything, keeping the room.
  void Clear();
};

// Walks the tree below `root` (included): every visible node and its visible subtree. An
// invisible node hides everything under it. Shapes outside `frustum` are left out; HUD texts
// and forms are the overlay's, and lights are only collected.
void CollectScene(const TSceneNode& root, const TCameraView& view, const TFrustum& frustum, TSceneContents& out);

}  // namespace velmora
