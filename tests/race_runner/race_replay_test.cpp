// A headless race recorded as a replay: the replay holds the cars where the race had them, and
// its report is the race's own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "race_runner/race_replay.h"
#include "race_runner/race_report.h"
#include "replay/replay_file.h"
#include "world/race_world.h"

namespace velmora {
namespace {

struct TSeen {
  double Time;
  int32_t CarID;
  TCarState State;
};

TEST(RaceReplay, ARecordedRaceReplaysTheSamePositionsAtTheSameTimesAndTheSameReport) {
  THeadlessRaceOptions options;
  options.HeightMap = std::string(VELMORA_SOURCE_DIR) + "/data/terrain2.bmp";
  options.Course = std::string(VELMORA_SOURCE_DIR) + "/data/courses/figure_eight.dat";
  options.Drivers = 3;
  options.Laps = 1;
  options.Skill = 3;
  options.Seed = 2;
  THeadlessRaceRecording recording(options);
  // Watch the race beside the recorder: every car's state every 1/3 s, which is every tenth
  // sample of the replay.
  std::vector<TSeen> seen;
  const auto record = options.OnFrame;
  options.OnFrame = [&](const TGLCarGameWorld& world, double time) {
    record(world, time);
    const double thirds = time * 3;
    if (std::abs(thirds - std::round(thirds)) > 1e-6) return;
    for (int i = 0; i < world.CarCount(); ++i) {
      TSeen s{time, world.CarByIndex(i)->GetId(), {}};
      world.CarByIndex(i)->GetState(s.State);
      seen.push_back(s);
    }
  };
  const THeadlessRaceResult result = RunHeadlessRace(options);
  ASSERT_EQ(result.Failure, "");

  // Through the file and back.
  const TReplay replay = DecodeReplay(EncodeReplay(recording.Finish(result)));
  ASSERT_EQ(replay.Cars.size(), 3u);
  EXPECT_NEAR(replay.Duration(), result.RaceTime, 1.0 / kReplaySampleRate);
  ASSERT_GT(seen.size(), 30u);
  for (const TSeen& s : seen) {
    const TCarState r = replay.StateAt(static_cast<size_t>(replay.CarIndex(s.CarID)), s.Time);
    ASSERT_NEAR(r.PosX, s.State.PosX, 1e-3) << s.Time;
    ASSERT_NEAR(r.PosZ, s.State.PosZ, 1e-3) << s.Time;
    ASSERT_NEAR(r.DirX, s.State.DirX, 1e-5) << s.Time;
    ASSERT_NEAR(r.Speed, s.State.Speed, 1e-3) << s.Time;
    ASSERT_EQ(r.LapCount, s.State.LapCount) << s.Time;
  }

  THeadlessRaceOptions readOptions;
  THeadlessRaceResult readResult;
  RaceFromReplay(replay, "race.replay", readOptions, readResult);
  EXPECT_EQ(RaceReportText(readOptions, readResult), RaceReportText(options, result));
  EXPECT_EQ(RaceReportJson(readOptions, readResult), RaceReportJson(options, result));
}

// A course path of any bytes and any length a path may have: the replay gives it back whole,
// so its report names the course the race printed, and the JSON report carries it safely.
TEST(RaceReplay, ACoursePathOfAnyBytesAndLengthComesBackWhole) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("race_replay_" + std::to_string(::getpid())) / std::string(200, 'a') /
                                       std::string(150, 'b') / std::string(200, 'c');
  std::filesystem::create_directories(folder);
  const std::filesystem::path course = folder / "loop\xff\xfe.dat";
  std::filesystem::copy_file(std::string(VELMORA_SOURCE_DIR) + "/data/courses/figure_eight.dat", course);
  THeadlessRaceOptions options;
  options.HeightMap = std::string(VELMORA_SOURCE_DIR) + "/data/terrain2.bmp";
  options.Course = course.string();
  ASSERT_GT(options.Course.size(), 2 * 256u);
  options.Drivers = 1;
  options.Laps = 1;
  THeadlessRaceRecording recording(options);
  const THeadlessRaceResult result = RunHeadlessRace(options);
  const TReplay replay = DecodeReplay(EncodeReplay(recording.Finish(result)));
  THeadlessRaceOptions readOptions;
  THeadlessRaceResult readResult;
  RaceFromReplay(replay, "race.replay", readOptions, readResult);
  EXPECT_EQ(readOptions.Course, options.Course);
  EXPECT_EQ(RaceReportText(readOptions, readResult), RaceReportText(options, result));
  const std::string json = RaceReportJson(readOptions, readResult);
  EXPECT_NE(json.find("loop\xef\xbf\xbd"), std::string::npos);  // U+FFFD for the stray bytes
  std::filesystem::remove_all(folder.parent_path().parent_path().parent_path());
}

}  // namespace
}  // namespace velmora
