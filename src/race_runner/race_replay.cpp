/*
 * Turns a headless race into a replay, and a replay back into the options and result its report
 * needs. Recording hangs on the OnFrame callback: the first call, at race time 0, builds the
 * header and the recorder, each call takes a sample, and Finish adds the closing event. Reading
 * uses the facts, the car list and the events, not the samples, so the fact keys and event fields
 * must stay the same on both sides.
 */
#include "race_runner/race_replay.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "replay/course_identity.h"
#include "replay/replay_file.h"
#include "world/race_world.h"

namespace velmora {

namespace {

constexpr const char* kMadeBy = "velmora-race";
// A fact holds at most 256 bytes, and a course path may be longer: the rest follows in facts
// of its own, so a replay names exactly the course its race was run on.
constexpr size_t kFactBytes = 256;
constexpr size_t kMaxCoursePathBytes = 4096;  // PATH_MAX
constexpr const char* kCourseMore = "course-more-";

// A path of 600 bytes becomes course, course-more-1 and course-more-2 with 256, 256 and 88 bytes.
// The cut goes by bytes and may split a UTF-8 character, which joining the pieces restores.
std::vector<std::pair<std::string, std::string>> CourseFacts(const std::string& path) {
  if (path.size() > kMaxCoursePathBytes) {
    throw TReplayFileError("The course path is longer than " + std::to_string(kMaxCoursePathBytes) +
                           " bytes: the race cannot be recorded");
  }
  std::vector<std::pair<std::string, std::string>> facts{{"course", path.substr(0, kFactBytes)}};
  for (size_t at = kFactBytes, piece = 1; at < path.size(); at += kFactBytes, ++piece) {
    facts.emplace_back(kCourseMore + std::to_string(piece), path.substr(at, kFactBytes));
  }
  return facts;
}

std::string CourseFromFacts(const TReplay& r) {
  std::string path = r.Fact("course");
  // A full piece means another may follow. A path of 600 bytes stops the loop because 600 is not 3
  // * 256; one of exactly 512 also asks for course-more-2, and an empty answer ends it.
  for (size_t piece = 1; path.size() == piece * kFactBytes; ++piece) {
    path += r.Fact(kCourseMore + std::to_string(piece));
  }
  return path;
}

int64_t WholeFact(const TReplay& r, const std::string& key, const std::string& file, int64_t low, int64_t high) {
  const std::string text = r.Fact(key);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes neither leading blanks nor a '+', and the end test refuses trailing text, so
  // "3" passes but " 3" and "3x" do not.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw TReplayFileError("The replay " + file + " cannot be used: its " + key + " is not a number from " +
                           std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

}  // namespace

THeadlessRaceRecording::THeadlessRaceRecording(THeadlessRaceOptions& AOptions) : FOptions(AOptions) {
  // The callback holds this, so the recording must stay in place and alive for as long as the
  // options may run a race.
  AOptions.OnFrame = [this](const TGLCarGameWorld& world, double time) {
    if (!FRecorder) {
      const TCourseIdentity course = IdentifyCourse(FOptions.Course);
      TReplay header;
      header.CourseHash = course.Hash;
      header.CourseName = course.Name;
      // The same race must give the same file: the time of day stays out of it.
      header.StartedAt = 0;
      // The world's count, which RunHeadlessRace raises to at least 1; the laps fact below keeps
      // the number as it was asked for.
      header.Laps = world.NumOfLaps;
      header.Facts = {{"made-by", kMadeBy}};
      for (auto& fact : CourseFacts(FOptions.Course)) header.Facts.push_back(std::move(fact));
      // Together with the course, these are the options the report prints, under the keys
      // RaceFromReplay looks up.
      header.Facts.insert(header.Facts.end(), {{"laps", std::to_string(FOptions.Laps)},
                                               {"drivers", std::to_string(FOptions.Drivers)},
                                               {"skill", std::to_string(FOptions.Skill)},
                                               {"seed", std::to_string(FOptions.Seed)}});
      FRecorder = std::make_unique<TReplayRecorder>(std::move(header), world);
      for (TReplayCar& car : FRecorder->Replay().Cars) {
        car.Computer = true;
        car.Name = "Computer " + std::to_string(car.CarID);
      }
      FRecorder->AddEvent(TReplayEventKind::Start, 0.0);
    }
    FRecorder->Sample(world, time);
  };
}

// Call it once: each call adds another end event. The reference points into the recorder's replay
// and dies with the recording.
const TReplay& THeadlessRaceRecording::Finish(const THeadlessRaceResult& AResult) {
  if (!FRecorder) throw TReplayFileError("The race never started: there is nothing to replay");
  FRecorder->AddEvent(TReplayEventKind::End, AResult.RaceTime, AResult.StuckCar, AResult.RaceTime, AResult.Failure);
  TReplay& replay = FRecorder->Replay();
  // Finishers come first in Cars, so an unfinished first car means nobody won.
  if (!AResult.Cars.empty() && AResult.Cars[0].Finished) {
    replay.Facts.emplace_back("winner", "Computer " + std::to_string(AResult.Cars[0].CarID));
  }
  return replay;
}

void RaceFromReplay(const TReplay& AReplay, const std::string& AFileName, THeadlessRaceOptions& AOptions,
                    THeadlessRaceResult& AResult) {
  if (AReplay.Fact("made-by") != kMadeBy) {
    throw TReplayFileError("The replay " + AFileName + " is of a game, not of a race of velmora-race");
  }
  AOptions.Course = CourseFromFacts(AReplay);
  // These are the bounds of the command line, and they keep the casts from losing anything.
  AOptions.Laps = static_cast<int32_t>(WholeFact(AReplay, "laps", AFileName, 1, 100));
  AOptions.Drivers = static_cast<int32_t>(WholeFact(AReplay, "drivers", AFileName, 1, 5));
  AOptions.Skill = static_cast<int32_t>(WholeFact(AReplay, "skill", AFileName, 1, 3));
  AOptions.Seed = static_cast<uint32_t>(WholeFact(AReplay, "seed", AFileName, 0, UINT32_MAX));

  AResult = THeadlessRaceResult();
  // Kept in the order of AReplay.Cars, so that an index from CarIndex fits both lists.
  std::vector<THeadlessCarResult> cars;
  for (const TReplayCar& c : AReplay.Cars) {
    THeadlessCarResult r;
    r.CarID = c.CarID;
    r.Body = c.Body;
    cars.push_back(r);
  }
  bool ended = false;
  for (const TReplayEvent& e : AReplay.Events) {
    const int i = AReplay.CarIndex(e.CarID);
    switch (e.Kind) {
      case TReplayEventKind::Lap:
        // A finisher stays in the world while the others race on, so laps recorded after its
        // finish are dropped.
        if (i >= 0 && !cars[i].Finished) cars[i].LapTimes.push_back(e.Value);
        break;
      case TReplayEventKind::Finish:
        if (i >= 0 && !cars[i].Finished) {
          THeadlessCarResult& r = cars[i];
          r.Finished = true;
          if (r.LapTimes.size() > static_cast<size_t>(AOptions.Laps)) r.LapTimes.resize(AOptions.Laps);
          r.TotalTime = e.Value;
          // Copied in event order, which gives the finishing order. BestLap is still unset in the
          // copy, so the loop over AResult.Cars below fills it in.
          AResult.Cars.push_back(r);
        }
        break;
      case TReplayEventKind::End:
        AResult.RaceTime = e.Value;
        AResult.StuckCar = e.CarID;
        AResult.Failure = e.Text;
        ended = true;
        break;
      default:
        break;
    }
  }
  // Without the closing event the race time and the failure are unknown, and their defaults would
  // read as a race without failure.
  if (!ended) throw TReplayFileError("The replay " + AFileName + " cannot be used: it has no end");
  for (THeadlessCarResult& r : AResult.Cars) {
    if (!r.LapTimes.empty()) r.BestLap = *std::min_element(r.LapTimes.begin(), r.LapTimes.end());
  }
  for (THeadlessCarResult& r : cars) {
    if (r.Finished) continue;
    if (!r.LapTimes.empty()) r.BestLap = *std::min_element(r.LapTimes.begin(), r.LapTimes.end());
    AResult.Cars.push_back(r);
  }
}

}  // namespace velmora
