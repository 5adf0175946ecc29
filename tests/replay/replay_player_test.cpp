// Playing a replay back into a world: jumping about, stepping, speeds, and the standings and
// events as they stood at each moment of a race with a restart and a finish.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "replay/replay_player.h"
#include "support/world_fixture.h"

namespace velmora {
namespace {

// Two cars going round a circle of their own for ten seconds; car 2 laps at 3 s, the race
// restarts at 4 s, then car 2 laps at 7 s and 8 s and finishes, car 1 at 9 s.
TReplay CircleRace() {
  TReplay r;
  r.CourseHash = std::string(64, 'a');
  r.Laps = 1;
  r.Cars = {{1, 1, "Ann", false}, {2, 2, "Computer 2", true}};
  // The bound is included, so the last frame lies at exactly 10 s.
  for (int f = 0; f <= 10 * kReplaySampleRate; ++f) {
    for (int c = 0; c < 2; ++c) {
      // The angle in radians: the first car turns one radian a second, the second car two.
      const float a = static_cast<float>(f) / kReplaySampleRate * (1.0f + static_cast<float>(c));
      TCarState s;
      s.CarId = static_cast<float>(c + 1);
      s.PosX = 100 * std::cos(a);
      s.PosZ = 100 * std::sin(a);
      // The direction is the tangent of the circle, the derivative of the position, and already of
      // unit length.
      s.DirX = -std::sin(a);
      s.DirZ = std::cos(a);
      s.Speed = 100;
      r.States.push_back(s);
    }
  }
  // In order of time; at 8000 and 9000 the lap stands before the finish, which makes the finish
  // the latest event. Finish values count from the restart: 8000 - 4000 = 4000 and 9000 - 4000 =
  // 5000.
  r.Events = {{0, TReplayEventKind::Start, 0, 5, ""},        {3000, TReplayEventKind::Lap, 2, 3000, ""},
              {4000, TReplayEventKind::Restart, 0, 0, ""},    {5000, TReplayEventKind::Chat, 1, 0, "Ann: again"},
              {7000, TReplayEventKind::Lap, 2, 2500, ""},     {8000, TReplayEventKind::Lap, 2, 1000, ""},
              {8000, TReplayEventKind::Finish, 2, 4000, ""},  {9000, TReplayEventKind::Lap, 1, 4900, ""},
              {9000, TReplayEventKind::Finish, 1, 5000, ""}};
  return r;
}

struct TSnapshot {
  std::vector<glm::vec3> Positions;
  std::vector<glm::vec3> Directions;
  std::vector<std::string> Standings;
  // Floats are compared exactly, so a seek must give the very same values whichever way it came.
  bool operator==(const TSnapshot&) const = default;
};

TSnapshot Look(TReplayPlayer& player, testing::TWorldFixture& w) {
  // Seeking moves only the player; the cars in the world follow when ApplyTo is called, so it
  // comes before they are read.
  player.ApplyTo(w.World);
  TSnapshot s;
  for (int i = 0; i < w.World.CarCount(); ++i) {
    s.Positions.push_back(w.World.CarByIndex(i)->Root().Position());
    s.Directions.push_back(w.World.CarByIndex(i)->Root().Direction());
  }
  s.Standings = player.StandingsAt();
  return s;
}

TEST(ReplayPlayer, JumpingAwayAndBackShowsTheSame) {
  testing::TWorldFixture w;
  TReplayPlayer player(CircleRace());
  player.PrepareWorld(w.World);
  ASSERT_EQ(w.World.CarCount(), 2);
  EXPECT_EQ(w.World.CarByIndex(1)->GetId(), 2);

  // These include both ends, a moment between the first lap and the restart, and one just short of
  // the events at 8 s. For 10.0 the jump away goes to -0.5, before the start.
  for (const double t : {0.0, 2.345, 3.5, 7.9999, 10.0}) {
    SCOPED_TRACE(t);
    player.SeekTo(t);
    const TSnapshot there = Look(player, w);
    player.SeekTo(9.5 - t);
    Look(player, w);
    player.SeekBy(-1.0);
    Look(player, w);
    player.SeekTo(t);
    EXPECT_EQ(Look(player, w), there);
  }
  // Where the replay says, between frames too.
  player.SeekTo(1.0 + 0.5 / kReplaySampleRate);
  const glm::vec3 p = Look(player, w).Positions[0];
  // The first car's angle equals the time in seconds. The tolerance leaves room for a straight
  // line between two frames cutting inside the circle.
  EXPECT_NEAR(p.x, 100 * std::cos(1.0 + 0.5 / kReplaySampleRate), 0.05);
}

TEST(ReplayPlayer, SpeedsStepsAndEnds) {
  TReplayPlayer player(CircleRace());
  player.Advance(1.0);
  EXPECT_DOUBLE_EQ(player.Time(), 1.0);
  // More presses than there are speeds, to show that the speed stops at its limit. The next second
  // then adds only a quarter of one.
  for (int i = 0; i < 5; ++i) player.Slower();
  EXPECT_EQ(player.Speed(), TReplayPlayer::kMinSpeed);
  player.Advance(1.0);
  EXPECT_DOUBLE_EQ(player.Time(), 1.25);
  for (int i = 0; i < 9; ++i) player.Faster();
  EXPECT_EQ(player.Speed(), TReplayPlayer::kMaxSpeed);
  // A step also pauses, and it lands on a whole frame: at 30 samples a second 1.25 s is frame
  // 37.5, and one step on is frame 38.
  player.StepFrames(1);
  EXPECT_TRUE(player.Paused());
  EXPECT_DOUBLE_EQ(player.Time(), 38.0 / kReplaySampleRate);
  player.StepFrames(-2);
  EXPECT_DOUBLE_EQ(player.Time(), 36.0 / kReplaySampleRate);
  player.Advance(5.0);  // paused: stands
  EXPECT_DOUBLE_EQ(player.Time(), 36.0 / kReplaySampleRate);
  player.TogglePause();
  // At four times the speed this asks for 400 s, and the player stops at the end of the replay.
  player.Advance(100.0);
  EXPECT_DOUBLE_EQ(player.Time(), 10.0);
  player.SeekTo(-3);
  EXPECT_EQ(player.Time(), 0.0);
  // Pausing and seeking leave the speed as it was.
  EXPECT_EQ(player.TimeLineText(), "0:00.0 / 0:10.0  x4");
}

TEST(ReplayPlayer, StandingsAndEventsAsTheyStoodThroughARestartAndAFinish) {
  TReplayPlayer player(CircleRace());
  struct TMoment {
    double Time;
    std::vector<std::string> Standings;
    std::string LastEvent;
  };
  // The restart clears the laps: car 2 shows two laps at 8.5, not three, and the 3.000 lap is
  // gone. Cars level on laps stand in the order of Cars. At 5.0 the chat of that very moment
  // already counts.
  const TMoment moments[] = {
      {1.0, {"1. Ann (sedan)  Laps: 0", "2. Computer 2 (van)  Laps: 0"}, "Start"},
      {3.5, {"1. Computer 2 (van)  Laps: 1  Last: 3.000  Best: 3.000", "2. Ann (sedan)  Laps: 0"}, "Computer 2 Lap Time: 3.000 seconds"},
      {4.5, {"1. Ann (sedan)  Laps: 0", "2. Computer 2 (van)  Laps: 0"}, "Game Restart"},
      {5.0, {"1. Ann (sedan)  Laps: 0", "2. Computer 2 (van)  Laps: 0"}, "Ann: again"},
      {8.5, {"1. Computer 2 (van)  Laps: 2  Last: 1.000  Best: 1.000", "2. Ann (sedan)  Laps: 0"}, "Computer 2 finished"},
      {10.0, {"1. Computer 2 (van)  Laps: 2  Last: 1.000  Best: 1.000", "2. Ann (sedan)  Laps: 1  Last: 4.900  Best: 4.900"}, "Ann finished"},
  };
  for (const TMoment& m : moments) {
    SCOPED_TRACE(m.Time);
    player.SeekTo(m.Time);
    EXPECT_EQ(player.StandingsAt(), m.Standings);
    const auto events = player.RecentEvents(3);
    // Ends the test when the list is empty, because back() on an empty vector is undefined. The
    // latest event is the last in the list.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), m.LastEvent);
  }
}

}  // namespace
}  // namespace velmora
