/*
 * Builds a self-contained world with its own scene, collisions, terrain and hand-driven clock,
 * loads the course and runs the computer cars until they are all home, one is stuck or time runs
 * out. The terrain is wired in before the map loads, and the cars are on the grid before the race
 * starts. Each frame moves the clock, steps the world with the drivers' commands, calls OnFrame
 * and then judges the cars. Finishers enter the result as they come home, the others after the
 * loop.
 */
#include "race_runner/headless_race.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/clock.h"
#include "common/data_folder.h"
#include "race_runner/race_report.h"
#include "drivers/computer_cars.h"
#include "drivers/driver_roster.h"
#include "drivers/route_progress.h"
#include "world/collision_response.h"
#include "scene/bitmap_height_data.h"
#include "scene/collision_manager.h"
#include "scene/material.h"
#include "scene/scene.h"
#include "scene/terrain_height.h"
#include "scene/terrain_renderer.h"
#include "world/race_world.h"
#include "world/race_step.h"

namespace velmora {

namespace {

constexpr double kLapTimeLimit = 600.0;  // s of race time a lap may take before the race is given up
constexpr uint32_t kStartTicks = 1000;   // ms: the tick count 0 means "no lap started"
// On the plateau a course's terrain is flat just below the road, so a car off the road rides
// at road height.
constexpr double kCarRideHeight = 2.0;  // units a car rides above the ground
constexpr const char* kHeightMapFile = "terrain2.bmp";  // the game's own hills

// Everything the world borrows, declared so the world and its objects go first.
struct THeadlessWorld {
  TScene Scene;
  TCollisionManager Collisions;
  TFlatTerrain Terrain{0.0f};
  std::unique_ptr<TBitmapHeightData> Heights;
  TTerrainRenderer Hills;
  TMaterialLibrary Materials;
  TManualClock Clock{kStartTicks};
  TGLCarGameWorld World;

  // The world gets plain pointers to its neighbours, and the collision handler captures this, so
  // the struct has to stay at the address it was built at; RunHeadlessRace keeps it on the heap
  // and never moves it.
  THeadlessWorld(bool AFlat, const std::string& AHeightMap) {
    if (!AFlat) {
      const std::string file = AHeightMap.empty() ? DataFolder() + kHeightMapFile : AHeightMap;
      try {
        Heights = std::make_unique<TBitmapHeightData>(file);
      } catch (const std::exception& e) {
        throw THeadlessRaceError(std::string(e.what()) + " (--flat races without it)");
      }
      Hills.HeightDataSource = Heights.get();
    }
    World.GLScene = &Scene;
    World.CollisionManager = &Collisions;
    World.TerrainRenderer = AFlat ? static_cast<ITerrainHeight*>(&Terrain) : &Hills;
    World.MaterialLibrary = &Materials;
    World.Clock = &Clock;
    Collisions.OnCollision = [this](TSceneNode* a, TSceneNode* b) { CollisionManager1Collision(World, a, b); };
  }
};

void LoadCourse(THeadlessWorld& w, const std::string& course, bool flat) {
  try {
    w.World.LoadMap(course);
    // With the road at height 52 the plateau goes to 50. A course that gives no road height leaves
    // the terrain at its initial 0.
    if (flat) {
      // The first reading found the road height; the second places the scenery on the plateau.
      if (w.World.RoadHeight < kHeightUnsetLimit) w.Terrain.Height = static_cast<float>(w.World.RoadHeight - kCarRideHeight);
      w.World.LoadMap(course);
    }
  } catch (const std::exception& e) {
    throw THeadlessRaceError(e.what());
  }
  if (!w.World.GoalLine()) throw THeadlessRaceError("The course " + course + " has no goal line");
  if (w.World.WaypointCount() < 2) throw THeadlessRaceError("The course " + course + " has no waypoint after the goal line");
}

}  // namespace

THeadlessRaceResult RunHeadlessRace(const THeadlessRaceOptions& AOptions) {
  auto w = std::make_unique<THeadlessWorld>(AOptions.Flat, AOptions.HeightMap);
  LoadCourse(*w, AOptions.Course, AOptions.Flat);
  TGLCarGameWorld& world = w->World;
  world.NumOfLaps = std::max(AOptions.Laps, 1);

  TDriverRoster roster(AOptions.Seed);
  if (const std::string& why = roster.CourseProblem(world); !why.empty()) {
    throw THeadlessRaceError("Computer drivers cannot race the course " + AOptions.Course + ": " + why);
  }
  std::vector<THeadlessCarResult> cars;
  for (int i = 0; i < std::max(AOptions.Drivers, 1); ++i) {
    // The undriven car goes on the grid just before computer car i: with slot 2 and five drivers
    // the order is 0, 1, standing, 2, 3, 4. It enters neither the roster nor cars, so the race
    // does not wait for it.
    if (i == AOptions.StandingSlot) AddComputerCar(world, kCarTypeSedan);
    const int body = ComputerCarBody(AOptions.Seed, i);
    TGameCar* car = AddComputerCar(world, body);
    roster.Take(car->GetId(), AOptions.Skill);
    THeadlessCarResult result;
    result.CarID = car->GetId();
    result.Body = body;
    cars.push_back(result);
  }
  // A slot past the last driver puts the undriven car at the back: slot 7 with five drivers makes
  // it the sixth car. The default -1 matches neither test.
  if (AOptions.StandingSlot >= static_cast<int32_t>(cars.size())) AddComputerCar(world, kCarTypeSedan);
  world.StartRace();
  world.SetRaceState(RS_Running);
  if (AOptions.OnFrame) AOptions.OnFrame(world, 0.0);

  const TDrivingCommandSink sink = [&world](int32_t id, uint8_t command, double dt) {
    ApplyDrivingCommand(world, id, command, dt);
  };

  std::vector<TRouteProgress> progress(cars.size());
  const double limit = AOptions.TimeLimit > 0 ? AOptions.TimeLimit : kLapTimeLimit * world.NumOfLaps;
  const double dt = AOptions.FrameTime;
  THeadlessRaceResult result;
  int64_t frame = 0;
  size_t finished = 0;
  double now = 0;
  while (finished < cars.size()) {
    ++frame;
    // Multiplying the frame count avoids the rounding error that adding dt thousands of times
    // would pile up.
    now = static_cast<double>(frame) * dt;
    w->Clock.AdvanceSeconds(dt);
    StepRace(world, dt, [&](double step) { roster.DriveAll(world, sink, step); });
    // The world calls the race finished when the first car is home; here it runs on until
    // every car is.
    if (world.RaceState() == RS_Finished) world.SetRaceState(RS_Running);
    if (AOptions.OnFrame) AOptions.OnFrame(world, now);

    for (size_t i = 0; i < cars.size(); ++i) {
      THeadlessCarResult& r = cars[i];
      // A finisher stays in the world, but its result is already fixed and it can no longer count
      // as stuck.
      if (r.Finished) continue;
      const TGameCar* car = world.CarByID(r.CarID);
      const glm::vec3 at = car->Root().Position();
      progress[i].Watch(roster.Line(), {at.x, at.z}, car->LapCount(), car->NextWaypoint, now);
      if (car->LapCount() >= world.NumOfLaps) {
        r.Finished = true;
        // Relies on LapTimes holding an entry for each counted lap. NumOfLaps is at least 1, so
        // the minimum below has an element to point at.
        r.LapTimes.assign(car->LapTimes.begin(), car->LapTimes.begin() + world.NumOfLaps);
        r.BestLap = *std::min_element(r.LapTimes.begin(), r.LapTimes.end());
        // Finish times are only as fine as the frame: at 60 steps a second, frame 5401 is 90.01667
        // s and gives 90017 ms.
        r.TotalTime = std::round(now * 1000.0);
        ++finished;
        // Cars that finish in the same frame are ranked in the order they joined the grid.
        result.Cars.push_back(r);
      } else if (progress[i].Since(now) >= AOptions.StuckAfter) {
        result.StuckCar = r.CarID;
        result.Failure = "Car " + std::to_string(r.CarID) + " is stuck: no progress along the route for " +
                         PlainDecimal(progress[i].Since(now), 1) + " s of race time (next waypoint " +
                         std::to_string(car->NextWaypoint) + ", at X " + PlainDecimal(at.x, 0) + " Z " +
                         PlainDecimal(at.z, 0) + ", " + PlainDecimal(now, 1) + " s into the race)";
      }
    }
    if (!result.Failure.empty()) break;
    if (now >= limit) {
      result.Failure = "The race did not finish within " + PlainDecimal(limit, 0) + " s of race time";
      break;
    }
  }
  result.RaceTime = now;
  // Cars still out follow in grid order with the laps they completed; without a lap BestLap stays
  // 0.
  for (const THeadlessCarResult& r : cars) {
    if (r.Finished) continue;
    THeadlessCarResult late = r;
    const TGameCar* car = world.CarByID(r.CarID);
    late.LapTimes = car->LapTimes;
    if (!late.LapTimes.empty()) late.BestLap = *std::min_element(late.LapTimes.begin(), late.LapTimes.end());
    result.Cars.push_back(late);
  }
  return result;
}

}  // namespace velmora
