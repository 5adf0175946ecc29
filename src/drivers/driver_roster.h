#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/computer_driver.h"
#include "drivers/racing_line.h"

namespace velmora {

class TGLCarGameWorld;

// The computer drivers of a race, each at the wheel of one car named by its id. Any car can
// be handed over and taken back at any time: a local game hands over the cars it adds; a host
// hands over cars that belong to no player, and a new host takes them over the same way.
//
// A driver's temperament follows from the roster's seed and the car's id alone, so two
// machines with one seed drive a car alike.
class TDriverRoster {
 public:
  explicit TDriverRoster(uint32_t ASeed = 0) : FSeed(ASeed) {}

  void SetSeed(uint32_t ASeed) { FSeed = ASeed; }
  uint32_t Seed() const { return FSeed; }

  // Gives the car to a driver of that skill (1 to 3, clamped); a car already driven gets a
  // new driver. Adding the sixth driver or more may allocate, driving never does.
  void Take(int32_t ACarID, int32_t ASkillLevel);
  // The car goes back to whoever else drives it; unknown ids are ignored.
  void Release(int32_t ACarID);
  void ReleaseAll() { FDrivers.clear(); }
  bool Drives(int32_t ACarID) const;
  int Count() const { return static_cast<int>(FDrivers.size()); }
  const TComputerDriver& Driver(int AIndex) const { return FDrivers.at(static_cast<size_t>(AIndex)); }

  // One frame for every driver, before the world steps; cars gone from the world are
  // skipped (the game decides when to release them).
  void DriveAll(const TGLCarGameWorld& AWorld, const TDrivingCommandSink& ASink, double DeltaTime);

  // Why computer drivers cannot race the world's course (in words for its author), or empty
  // when they can. Builds the racing line if the course is new.
  const std::string& CourseProblem(const TGLCarGameWorld& AWorld);
  const TRacingLine& Line() const { return FLine; }

 private:
  TRacingLine FLine;
  std::vector<TComputerDriver> FDrivers;
  uint32_t FSeed;
};

// A mix of the seed and a car id, for everything a driver or its car draws by chance.
uint32_t DriverHash(uint32_t ASeed, int32_t ACarID);

}  // namespace velmora
