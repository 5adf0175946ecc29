#pragma once
// A headless race world wired to everything its objects borrow: a scene, a collision manager,
// flat ground at height 0, a material library and a clock that moves only when told to.
// Members are declared so that the world (and every object in it) goes first.
#include <memory>

#include "common/clock.h"
#include "scene/collision_manager.h"
#include "scene/material.h"
#include "scene/scene.h"
#include "scene/terrain_height.h"
#include "world/race_world.h"

namespace velmora::testing {

struct TWorldFixture {
  TScene Scene;
  TCollisionManager Collisions;
  TFlatTerrain Terrain{0.0f};
  TMaterialLibrary Materials;
  TManualClock Clock{1000};
  TGLCarGameWorld World;

  TWorldFixture() {
    World.GLScene = &Scene;
    World.CollisionManager = &Collisions;
    World.TerrainRenderer = &Terrain;
    World.MaterialLibrary = &Materials;
    World.Clock = &Clock;
  }
  TWorldFixture(const TWorldFixture&) = delete;
  TWorldFixture& operator=(const TWorldFixture&) = delete;

  // Adds a new object of type T to the world and returns it.
  template <class T>
  T& Add() {
    return static_cast<T&>(*World.AddObject(std::make_unique<T>(&World)));
  }
};

}  // namespace velmora::testing
