#pragma once
// A small loop for computer drivers (a rectangle of road round an empty field, goal line on
// the top straight), loaded into a headless world whose collisions answer as in the game.
#include <string>

#include "drivers/driver_roster.h"
#include "world/collision_response.h"
#include "world/race_step.h"
#include "support/generated_course.h"
#include "support/world_fixture.h"

namespace velmora::testing {

inline const char* const kDriverLoop =
    "!GOALLINE 4,1\n"
    "!CARPOS L\n"
    "!WAYPOINT 9,1\n"
    "!WAYPOINT 9,6\n"
    "!WAYPOINT 1,6\n"
    "!WAYPOINT 1,1\n"
    "P\n"
    " ---------\n"
    " |       |\n"
    " |       |\n"
    " |       |\n"
    " |       |\n"
    " ---------\n";

struct TDriversFixture : TWorldFixture {
  static constexpr double kFrameTime = 1.0 / 60;  // s

  explicit TDriversFixture(const std::string& course = kDriverLoop) {
    Collisions.OnCollision = [this](TSceneNode* a, TSceneNode* b) { CollisionManager1Collision(World, a, b); };
    const TTempCourseFile file(course, "drivers_course.dat");
    World.LoadMap(file.Path());
  }

  void Apply(int32_t id, uint8_t command, double dt) { ApplyDrivingCommand(World, id, command, dt); }

  // One frame in the game's order: road contacts, collisions, drivers, motion, ground.
  void Frame(TDriverRoster& roster, const TDrivingCommandSink& sink) {
    Clock.AdvanceSeconds(kFrameTime);
    StepRace(World, kFrameTime, [&](double dt) { roster.DriveAll(World, sink, dt); });
  }
};

}  // namespace velmora::testing
