/*
 * Follows the local player's car, offers its laps and race to the record book and holds one ghost
 * in memory. Observe asks the lap watch first, since its answer decides whether the ghost recorder
 * is reset, fed or ended, and then uses a passage for the split, the lap, the ghost and the race
 * in that order. SaveGhost and BestGhost share the ghost in memory, so a new best lap can be shown
 * without reading its file.
 */
#include "replay/record_keeper.h"

#include <cmath>
#include <cstdio>
#include <numeric>

#include "common/atomic_file.h"
#include "replay/byte_io.h"
#include "replay/player_files.h"
#include "world/race_world.h"

namespace velmora {

TRecordKeeper::TRecordKeeper(TRecordBook& ABook) : FBook(ABook) {}

void TRecordKeeper::RaceStarted() {
  FNewRecordThisRace = false;
  FRaceOffered = false;
  // The next Observe then just notes where the car stands and reports no passage.
  FWatch.Forget();
}

TRecordNews TRecordKeeper::Observe(const TGLCarGameWorld& AWorld) {
  TRecordNews news;
  const TGameCar* car = AWorld.CarByID(AWorld.LocalPlayerCarID);
  // ComputerDrives is optional and is tested before it is called. Forgetting the lap here keeps
  // waypoints from before and after such a stretch from being joined into one set of splits.
  if (!car || CourseHash.empty() || (ComputerDrives && ComputerDrives(car->GetId()))) {
    FWatch.Forget();
    return news;
  }
  const std::optional<TLapPassage> passage = FWatch.Observe(*car, AWorld.Now());
  std::vector<TGhostPose> lapPoses;
  if (!FWatch.Timing()) {
    FGhostRecorder = TGhostRecorder();
  } else if (passage && passage->LapEnd) {
    // For a lap that was joined midway the recorder was idle, so this returns no poses but starts
    // recording the next lap.
    lapPoses = FGhostRecorder.End(*car, static_cast<double>(passage->ElapsedMs) / 1000.0);
  } else {
    if (!FGhostRecorder.Recording()) FGhostRecorder.Begin();
    // The unsigned difference survives the tick count wrapping round: from 4294967290 to 10 is 16
    // ms.
    const auto intoLap = static_cast<uint32_t>(AWorld.Now() - static_cast<uint32_t>(car->LapStartTime));
    FGhostRecorder.Sample(*car, static_cast<double>(intoLap) / 1000.0);
  }
  if (!passage) return news;

  const std::string body = BodyName(CarBody(*car));
  // record points into the book, so the splits are worked out before OfferLap below can overwrite
  // the time they are compared with.
  const TCourseRecord* record = FBook.Find(CourseHash, body);
  if (record && record->BestLap) {
    if (passage->LapEnd) {
      news.Split = TSplitShown{0, passage->ElapsedMs - record->BestLap->Ms};
    } else if (passage->Waypoint >= 1 && static_cast<size_t>(passage->Waypoint) <= record->LapSplits.size()) {
      // LapSplits[0] belongs to waypoint 1, hence the - 1. A best lap kept without splits shows
      // none here.
      news.Split = TSplitShown{passage->Waypoint, passage->ElapsedMs - record->LapSplits[passage->Waypoint - 1]};
    }
  }
  if (!passage->LapEnd) return news;

  // Taken once, so a lap and a race ending together carry the same day.
  const std::string today = Today ? Today() : TodayText();
  // Splits only when the lap was watched waypoint by waypoint from the line.
  const bool wholeLap = passage->Splits.size() == static_cast<size_t>(std::max(AWorld.LastWaypointIndex(), 0));
  // A lap with missing splits can still be a record, but is stored without any. With a last
  // waypoint index of 5, five splits make it whole.
  news.NewLapRecord = FBook.OfferLap(CourseHash, body, {passage->ElapsedMs, today, PlayerName},
                                     wholeLap ? passage->Splits : std::vector<int64_t>{});
  if (news.NewLapRecord && wholeLap && !lapPoses.empty()) {
    SaveGhost({CourseHash, CarBody(*car), passage->ElapsedMs, std::move(lapPoses)});
  }
  // Laps driven after the race's last one must not offer the race again.
  if (!FRaceOffered && car->LapCount() >= AWorld.NumOfLaps && AWorld.NumOfLaps > 0) {
    FRaceOffered = true;
    // Sums the first NumOfLaps laps alone. The 0.0 makes the sum a double, which is rounded once
    // at the end.
    const double total = std::accumulate(car->LapTimes.begin(), car->LapTimes.begin() + AWorld.NumOfLaps, 0.0);
    news.NewRaceRecord = FBook.OfferRace(CourseHash, body, {std::llround(total), today, PlayerName});
  }
  FNewRecordThisRace = FNewRecordThisRace || news.NewLapRecord || news.NewRaceRecord;
  return news;
}

void TRecordKeeper::SaveGhost(TGhostLap AGhost) {
  const std::string file = GhostFileName(GhostFolder, AGhost.CourseHash, AGhost.Body);
  if (file.empty()) return;
  FGhostBody = AGhost.Body;
  FGhostCourse = AGhost.CourseHash;
  // Kept in memory before the write, so the ghost can be shown even if the file cannot be written.
  FGhost = std::move(AGhost);
  FGhostKey = file;
  FGhostLoaded = true;
  if (!MakeFolders(GhostFolder + "ghosts") || !WriteFileAtomically(file, EncodeGhost(FGhost))) {
    if (Report) Report("The ghost " + file + " cannot be written");
  }
}

// Reads a file when the course or body asked for changes. The pointer leads to the one ghost held,
// which a call for another course or body, or a SaveGhost, may replace.
const TGhostLap* TRecordKeeper::BestGhost(int ABody) {
  // Asked every frame: the same course and body need no file name made again.
  if (ABody == FGhostBody && CourseHash == FGhostCourse) return FGhostLoaded ? &FGhost : nullptr;
  FGhostBody = ABody;
  FGhostCourse = CourseHash;
  const std::string file = GhostFileName(GhostFolder, CourseHash, ABody);
  if (file.empty()) return nullptr;
  if (file != FGhostKey) {
    FGhostKey = file;
    // Cleared before the read, so a missing or refused file is remembered as no ghost and is
    // neither read nor reported again on each call.
    FGhostLoaded = false;
    if (const auto bytes = ReadSmallFile(file, kMaxGhostBytes)) {
      try {
        FGhost = DecodeGhost(*bytes);
        // The file's contents must agree with its name, which a renamed or copied file would not.
        FGhostLoaded = FGhost.CourseHash == CourseHash && FGhost.Body == ABody;
        if (!FGhostLoaded && Report) Report("The ghost " + file + " is of another course or body");
      } catch (const TFileFormatError& e) {
        if (Report) Report("The ghost " + file + " cannot be used: " + e.what());
      }
    }
  }
  return FGhostLoaded ? &FGhost : nullptr;
}

std::string SplitText(int64_t ADeltaMs) {
  // Rounds to the nearest hundredth, halves away from zero: -1235 ms becomes "-1.24". The sign
  // follows the rounded value, so -4 ms shows as "+0.00".
  const int64_t hundredths = (std::llabs(ADeltaMs) + 5) / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%c%lld.%02lld", ADeltaMs < 0 && hundredths > 0 ? '-' : '+', static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
  return text;
}

}  // namespace velmora
