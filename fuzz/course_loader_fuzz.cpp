// Feeds arbitrary bytes to the course loader as if they were a course file, then lets a car
// start a race on whatever came out.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/clock.h"
#include "scene/collision_manager.h"
#include "scene/material.h"
#include "scene/scene.h"
#include "scene/terrain_height.h"
#include "world/race_world.h"

namespace {

// One in-memory file for the whole run, reached through its /proc path: the loader opens
// courses by name, and this keeps the disk out of the loop.
class TCourseFile {
 public:
  TCourseFile() : FFd(memfd_create("course", 0)), FPath("/proc/self/fd/" + std::to_string(FFd)) {
    if (FFd < 0) std::abort();
  }
  ~TCourseFile() { close(FFd); }
  TCourseFile(const TCourseFile&) = delete;
  TCourseFile& operator=(const TCourseFile&) = delete;

  const std::string& Write(const uint8_t* data, size_t size) const {
    if (ftruncate(FFd, 0) != 0) std::abort();
    size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(FFd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
    return FPath;
  }

 private:
  int FFd;
  std::string FPath;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const TCourseFile file;

  TScene scene;
  TCollisionManager collisions;
  TFlatTerrain terrain(0.0f);
  TMaterialLibrary materials;
  materials.Add("GoalLine");
  // A fixed clock, so an apartment block grows the same floors every time an input is replayed.
  TManualClock clock(12345);
  TGLCarGameWorld world;
  world.GLScene = &scene;
  world.CollisionManager = &collisions;
  world.TerrainRenderer = &terrain;
  world.MaterialLibrary = &materials;
  world.Clock = &clock;

  world.LoadMap(file.Write(data, size));

  // A course is only worth something if a race can start and run on it.
  world.AddObject(std::make_unique<TGameCar>(&world));
  world.StartRace();
  world.SetRaceState(RS_Running);
  for (int frame = 0; frame < 3; ++frame) {
    clock.Advance(16);
    world.CarByIndex(0)->Accelerate(0.016);
    world.Progress(0.016);
    world.FollowGround(0.016);
    collisions.CheckCollisions();
  }
  return 0;
}
