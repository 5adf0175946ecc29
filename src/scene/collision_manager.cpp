#include "scene/collision_manager.h"

#include <algorithm>
#include <cmath>

#include "scene/collision_behaviour.h"
#include "scene/collision_shape.h"

namespace velmora {

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) {
  const uint64_t first = std::min(a, b);
  const uint64_t second = std::max(a, b);
  // Sorting these keys gives the all-pairs order: by the earlier body, then the later.
  return first << 32 | second;
}

bool HasNaN(const TAabb& b) {
  return !(b.Min.x <= b.Max.x && b.Min.y <= b.Max.y && b.Min.z <= b.Max.z);
}

// Bounds that overlap nothing, for a hole in the body list.
constexpr TAabb kNowhere{glm::vec3(INFINITY), glm::vec3(-INFINITY)};

}  // namespace

// Marks a check in progress for its whole length, also when a handler throws, and tidies
// up the body list after it.
class TCollisionManager::TCheckScope {
 public:
  explicit TCheckScope(TCollisionManager& manager) : FManager(manager) { FManager.FChecking = true; }
  ~TCheckScope() {
    FManager.FChecking = false;
    FManager.RemoveHoles();
  }
  TCheckScope(const TCheckScope&) = delete;
  TCheckScope& operator=(const TCheckScope&) = delete;

 private:
  TCollisionManager& FManager;
};

TCollisionManager::TCollisionManager() = default;
TCollisionManager::~TCollisionManager() = default;

void TCollisionManager::Register(TCollisionBehaviour* body) {
  if (!body) return;
  FBodies.push_back(body);
  ++FLiveCount;
  FIndexDirty = true;
}

void TCollisionManager::Unregister(TCollisionBehaviour* body) {
  if (!body) return;
  // Searched from the newest: a world is torn down newest object first.
  const auto it = std::find(FBodies.rbegin(), FBodies.rend(), body);
  if (it == FBodies.rend()) return;
  if (FChecking) {
    // Positions must stay put while the check walks its pairs; the hole is skipped.
    *it = nullptr;
    FHasHoles = true;
  } else {
    FBodies.erase(std::next(it).base());
  }
  --FLiveCount;
  FIndexDirty = true;
}

void TCollisionManager::BodyChanged() { FIndexDirty = true; }

void TCollisionManager::RemoveHoles() {
  if (!FHasHoles) return;
  std::erase(FBodies, nullptr);
  FHasHoles = false;
}

void TCollisionManager::RebuildIndex() {
  FStaticBodies.clear();
  FMovingBodies.clear();
  FStaticBounds.clear();
  for (uint32_t i = 0; i < FBodies.size(); ++i) {
    const TCollisionBehaviour* body = FBodies[i];
    if (!body) continue;
    if (body->Static()) {
      FStaticBodies.push_back(i);
      FStaticBounds.push_back(TouchBounds(CollisionBox(body->Owner())));
    } else {
      FMovingBodies.push_back(i);
    }
  }
  FStaticGrid.Build(FStaticBounds);
  FIndexDirty = false;
  ++FIndexBuildCount;
}

void TCollisionManager::CollectCandidates() {
  FCandidates.clear();
  FMovingBounds.resize(FMovingBodies.size());
  for (size_t k = 0; k < FMovingBodies.size(); ++k) {
    FMovingBounds[k] = TouchBounds(CollisionBox(FBodies[FMovingBodies[k]]->Owner()));
  }

  // Moving against static. Two static bodies are never paired: nothing moves them, and the
  // game reacts only to a car touching something or to something touching a road, so no
  // rule could tell whether such a pair was reported.
  for (size_t k = 0; k < FMovingBodies.size(); ++k) {
    const uint32_t moving = FMovingBodies[k];
    FStaticGrid.Query(FMovingBounds[k],
                      [&](uint32_t item) { FCandidates.push_back(PairKey(moving, FStaticBodies[item])); });
  }

  // Moving against moving: sweep along X, so that cars far apart are never compared.
  FSweepOrder.clear();
  for (uint32_t k = 0; k < FMovingBodies.size(); ++k) {
    if (!HasNaN(FMovingBounds[k])) FSweepOrder.push_back(k);
  }
  std::sort(FSweepOrder.begin(), FSweepOrder.end(),
            [this](uint32_t a, uint32_t b) { return FMovingBounds[a].Min.x < FMovingBounds[b].Min.x; });
  for (size_t n = 0; n < FSweepOrder.size(); ++n) {
    const TAabb& a = FMovingBounds[FSweepOrder[n]];
    for (size_t m = n + 1; m < FSweepOrder.size(); ++m) {
      const TAabb& b = FMovingBounds[FSweepOrder[m]];
      if (b.Min.x > a.Max.x) break;
      if (AabbsOverlap(a, b)) {
        FCandidates.push_back(PairKey(FMovingBodies[FSweepOrder[n]], FMovingBodies[FSweepOrder[m]]));
      }
    }
  }

  std::sort(FCandidates.begin(), FCandidates.end());
}

void TCollisionManager::ReportIfTouching(TCollisionBehaviour& a, TCollisionBehaviour& b) {
  TSceneNode& first = a.Owner();
  TSceneNode& second = b.Owner();
  // Where the bodies are now: an earlier report may have moved either.
  if (BoxesTouch(CollisionBox(first), CollisionBox(second))) OnCollision(&first, &second);
}

void TCollisionManager::CheckCollisions() {
  // A handler asking for a check inside a check gets none: the pairs would interleave.
  if (FChecking) return;
  if (FIndexDirty) RebuildIndex();
  if (!OnCollision) return;
  const TCheckScope scope(*this);
  CollectCandidates();
  for (const uint64_t key : FCandidates) {
    TCollisionBehaviour* const a = FBodies[static_cast<uint32_t>(key >> 32)];
    TCollisionBehaviour* const b = FBodies[static_cast<uint32_t>(key)];
    if (!a || !b) continue;  // freed by an earlier report
    ReportIfTouching(*a, *b);
    if (!OnCollision) break;
  }
}

void TCollisionManager::CheckCollisionsAllPairs() {
  if (FChecking || !OnCollision) return;
  const TCheckScope scope(*this);
  const size_t count = FBodies.size();
  // Bounds first, so the inner loop stays cheap; the narrow test then looks at the bodies
  // as they are at the moment of the report, exactly like the grid check.
  FAllBounds.resize(count);
  for (size_t i = 0; i < count; ++i) {
    FAllBounds[i] = FBodies[i] ? TouchBounds(CollisionBox(FBodies[i]->Owner())) : kNowhere;
  }
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = i + 1; j < count; ++j) {
      if (!AabbsOverlap(FAllBounds[i], FAllBounds[j])) continue;
      TCollisionBehaviour* const a = FBodies[i];
      TCollisionBehaviour* const b = FBodies[j];
      if (!a || !b) continue;
      ReportIfTouching(*a, *b);
      if (!OnCollision) return;
    }
  }
}

}  // namespace velmora
