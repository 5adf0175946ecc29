/*
 * Plays a recorded race from a single clock, FTime. Advancing, stepping and jumping all end in
 * SeekTo, which keeps the clock within the recording. Car positions come from the states around
 * that time, standings and messages from walking the events from the beginning up to it, so no
 * running totals need undoing after a jump back. PrepareWorld has to run before ApplyTo, which
 * finds the world's cars by the ids given there.
 */
#include "replay/replay_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "replay/lap_records.h"
#include "world/race_world.h"

namespace velmora {

namespace {

std::string Seconds3(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms / 1000.0);
  return text;
}

}  // namespace

std::string ReplayClockText(double ASeconds) {
  // The small addition keeps a time just below a full tenth through rounding from showing the
  // tenth before. 83.45 s gives 834 tenths: 834 / 600 = 1 minute, 83 % 60 = 23 seconds and 4
  // tenths, "1:23.4".
  const auto tenths = static_cast<long long>(std::floor(std::max(ASeconds, 0.0) * 10.0 + 1e-6));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

TReplayPlayer::TReplayPlayer(TReplay AReplay) : FReplay(std::move(AReplay)) {}

void TReplayPlayer::Advance(double ARealSeconds) {
  // Written as a negation so that a NaN is turned away along with zero and negative times.
  if (FPaused || !(ARealSeconds > 0)) return;
  SeekTo(FTime + ARealSeconds * FSpeed);
}

void TReplayPlayer::Faster() { FSpeed = std::min(FSpeed * 2, kMaxSpeed); }

void TReplayPlayer::Slower() { FSpeed = std::max(FSpeed / 2, kMinSpeed); }

void TReplayPlayer::SeekTo(double ATime) {
  // A time that is not finite goes to the start, as in StateAt.
  FTime = std::clamp(std::isfinite(ATime) ? ATime : 0.0, 0.0, Duration());
}

void TReplayPlayer::StepFrames(int AFrames) {
  FPaused = true;
  // From the frame the time stands on (or just passed), so a step lands on a frame exactly.
  const double frame = std::floor(FTime * kReplaySampleRate + 1e-6);
  // At 0.12 s the time is 3.6 frames in, so the step counts from frame 3: one forwards lands on
  // frame 4, one backwards on frame 2.
  SeekTo((frame + AFrames) / kReplaySampleRate);
}

void TReplayPlayer::PrepareWorld(TGLCarGameWorld& AWorld) const {
  while (AWorld.CarCount() > 0) AWorld.RemoveCar(AWorld.CarCount() - 1);
  for (const TReplayCar& c : FReplay.Cars) {
    TGameCar* car = static_cast<TGameCar*>(AWorld.AddObject(std::make_unique<TGameCar>(&AWorld)));
    // The car returned by ChangeCarType replaces the pointer before the id is set, so that the id
    // goes to the car with the right body.
    if (c.Body != kCarTypeSedan) car = AWorld.ChangeCarType(car, c.Body);
    AWorld.SetCarId(car, c.CarID);
  }
  ApplyTo(AWorld);
}

void TReplayPlayer::ApplyTo(TGLCarGameWorld& AWorld) const {
  for (size_t i = 0; i < FReplay.Cars.size(); ++i) {
    TGameCar* car = AWorld.CarByID(FReplay.Cars[i].CarID);
    if (!car) continue;
    const TCarState s = FReplay.StateAt(i, FTime);
    // Position and direction each as one change: written a coordinate at a time (as a state
    // from the network is), the direction would depend on the one before, and a jump back
    // would not show what was shown there before.
    car->GetPosition().SetVector({s.PosX, s.PosY, s.PosZ});
    // A zero vector gives no direction, so the car keeps the one it had. Mixing two opposite
    // directions can yield one: halfway between (1, 0, 0) and (-1, 0, 0) is (0, 0, 0).
    if (s.DirX != 0 || s.DirY != 0 || s.DirZ != 0) car->Root().SetDirection({s.DirX, s.DirY, s.DirZ});
    car->FSpeed = s.Speed;
  }
}

std::vector<std::string> TReplayPlayer::StandingsAt() const {
  struct TStanding {
    size_t Car;
    std::vector<double> Laps;
    uint32_t LastAt = 0;
  };
  std::vector<TStanding> table;
  for (size_t i = 0; i < FReplay.Cars.size(); ++i) table.push_back({i, {}, 0});
  // Rounded to whole milliseconds, the unit of the events' times, so that an event shows as soon
  // as the clock stands on it.
  const auto now = static_cast<uint32_t>(std::llround(FTime * 1000.0));
  for (const TReplayEvent& e : FReplay.Events) {
    // Relies on the events being in order of time: the first later one ends the walk.
    if (e.TimeMs > now) break;
    if (e.Kind == TReplayEventKind::Start || e.Kind == TReplayEventKind::Restart) {
      // LastAt may keep its old value, since the sorting looks at it only for cars that have laps.
      for (TStanding& s : table) s.Laps.clear();
    } else if (e.Kind == TReplayEventKind::Lap) {
      const int i = FReplay.CarIndex(e.CarID);
      if (i >= 0) {
        table[i].Laps.push_back(e.Value);
        table[i].LastAt = e.TimeMs;
      }
    }
  }
  // More laps first; of the same laps, who completed the last one first.
  std::stable_sort(table.begin(), table.end(), [](const TStanding& a, const TStanding& b) {
    // Cars without laps compare as equal, and the stable sort leaves them in the replay's order.
    // With two laps each, a car whose last lap came at 61000 ms stands before one at 61500 ms.
    if (a.Laps.size() != b.Laps.size()) return a.Laps.size() > b.Laps.size();
    return !a.Laps.empty() && a.LastAt < b.LastAt;
  });
  std::vector<std::string> lines;
  for (size_t p = 0; p < table.size(); ++p) {
    const TStanding& s = table[p];
    const TReplayCar& car = FReplay.Cars[s.Car];
    std::string line = std::to_string(p + 1) + ". " + car.Name + " (" + BodyName(car.Body) + ")  Laps: " +
                       std::to_string(s.Laps.size());
    if (!s.Laps.empty()) {
      line += "  Last: " + Seconds3(s.Laps.back()) + "  Best: " + Seconds3(*std::min_element(s.Laps.begin(), s.Laps.end()));
    }
    lines.push_back(line);
  }
  return lines;
}

std::string TReplayPlayer::TimeLineText() const {
  char speed[16];
  std::snprintf(speed, sizeof speed, "x%g", FSpeed);
  return ReplayClockText(FTime) + " / " + ReplayClockText(Duration()) + "  " + speed + (FPaused ? "  paused" : "");
}

std::vector<std::string> TReplayPlayer::RecentEvents(size_t AMax) const {
  std::vector<std::string> lines;
  const auto now = static_cast<uint32_t>(std::llround(FTime * 1000.0));
  for (const TReplayEvent& e : FReplay.Events) {
    if (e.TimeMs > now) break;
    const int i = FReplay.CarIndex(e.CarID);
    const std::string who = i >= 0 ? FReplay.Cars[i].Name : std::string();
    switch (e.Kind) {
      case TReplayEventKind::Start: lines.push_back("Start"); break;
      case TReplayEventKind::Restart: lines.push_back("Game Restart"); break;
      case TReplayEventKind::Lap: lines.push_back(who + " Lap Time: " + Seconds3(e.Value) + " seconds"); break;
      case TReplayEventKind::Finish: lines.push_back(who + " finished"); break;
      case TReplayEventKind::Chat: lines.push_back(e.Text); break;
      case TReplayEventKind::End: break;
    }
  }
  // Erases from the front to keep the newest: of 8 lines with AMax 5, the first 3 go. The size
  // test keeps the iterator from being moved before the beginning.
  if (lines.size() > AMax) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(AMax));
  return lines;
}

}  // namespace velmora
