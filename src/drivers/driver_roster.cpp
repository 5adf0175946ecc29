/*
 * Keeps one computer driver per car id and runs them all over one shared racing line. Take varies
 * a skill level by a hash of the seed and the car id, so the same pair gives the same driver
 * again. DriveAll brings the line up to date before the first driver reads it.
 */
#include "drivers/driver_roster.h"

#include <algorithm>

namespace velmora {

namespace {
constexpr double kTemperament = 0.03;  // share by which a driver's corner speed and look-ahead vary

// A value in [-1, 1] from a hash.
double Spread(uint32_t hash) { return static_cast<double>(hash & 0xFFFF) / 32767.5 - 1.0; }
}  // namespace

uint32_t DriverHash(uint32_t ASeed, int32_t ACarID) {
  // SplitMix32-style finaliser: small, and the same on every machine.
  uint32_t h = ASeed * 0x9E3779B9u ^ (static_cast<uint32_t>(ACarID) + 0x7F4A7C15u);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

void TDriverRoster::Take(int32_t ACarID, int32_t ASkillLevel) {
  const uint32_t h = DriverHash(FSeed, ACarID);
  TDriverSkill skill = DriverSkill(ASkillLevel);
  // The low half of the hash varies corner speed and the high half look-ahead, so one does not
  // follow the other; a corner speed of 190 ends up between 184.3 and 195.7.
  skill.CornerSpeed *= 1.0 + kTemperament * Spread(h);
  skill.LookAhead *= 1.0 + kTemperament * Spread(h >> 16);
  const TComputerDriver driver(ACarID, skill);
  for (TComputerDriver& existing : FDrivers) {
    if (existing.CarID() == ACarID) {
      existing = driver;
      return;
    }
  }
  FDrivers.push_back(driver);
}

void TDriverRoster::Release(int32_t ACarID) {
  std::erase_if(FDrivers, [ACarID](const TComputerDriver& d) { return d.CarID() == ACarID; });
}

bool TDriverRoster::Drives(int32_t ACarID) const {
  return std::any_of(FDrivers.begin(), FDrivers.end(), [ACarID](const TComputerDriver& d) { return d.CarID() == ACarID; });
}

void TDriverRoster::DriveAll(const TGLCarGameWorld& AWorld, const TDrivingCommandSink& ASink, double DeltaTime) {
  if (FDrivers.empty()) return;
  FLine.Update(AWorld);
  for (TComputerDriver& driver : FDrivers) driver.Drive(AWorld, *this, FLine, ASink, DeltaTime);
}

const std::string& TDriverRoster::CourseProblem(const TGLCarGameWorld& AWorld) {
  FLine.Update(AWorld);
  return FLine.Problem();
}

}  // namespace velmora
