#include "replay/replay_recorder.h"

#include <cmath>

#include "replay/lap_records.h"
#include "replay/replay_file.h"
#include "world/race_world.h"

namespace velmora {

namespace {

// A sample this close to a frame is that frame's own state, so a race stepped at a multiple of
// the sample rate is recorded exactly.
constexpr double kSameTime = 1e-6;  // s

// What the header and the events may take beside the frames.
constexpr size_t kRoomForRest = size_t{1} << 20;  // bytes
constexpr size_t kMaxEventText = 1024;  // bytes, as the file keeps them
constexpr size_t kMaxEvents = 4000;     // chat lines beyond these are not kept (about 1 MiB)

uint32_t Ms(double seconds) { return static_cast<uint32_t>(std::llround(std::max(seconds, 0.0) * 1000.0)); }

}  // namespace

TReplayRecorder::TReplayRecorder(TReplay AHeader, const TGLCarGameWorld& AWorld) : FReplay(std::move(AHeader)) {
  FReplay.Cars.clear();
  FReplay.States.clear();
  for (int i = 0; i < AWorld.CarCount() && FReplay.Cars.size() < kMaxReplayCars; ++i) {
    const TGameCar* car = AWorld.CarByIndex(i);
    TReplayCar c;
    c.CarID = car->GetId();
    c.Body = CarBody(*car);
    c.Name = "Car " + std::to_string(c.CarID);
    FReplay.Cars.push_back(c);
  }
  FLapsSeen.assign(FReplay.Cars.size(), 0);
  FFinished.assign(FReplay.Cars.size(), false);
}

bool TReplayRecorder::SameCars(const TGLCarGameWorld& AWorld) const {
  if (static_cast<size_t>(AWorld.CarCount()) != FReplay.Cars.size()) return false;
  for (size_t i = 0; i < FReplay.Cars.size(); ++i) {
    const TGameCar* car = AWorld.CarByIndex(static_cast<int>(i));
    if (car->GetId() != FReplay.Cars[i].CarID || CarBody(*car) != FReplay.Cars[i].Body) return false;
  }
  return true;
}

void TReplayRecorder::Capture(const TGLCarGameWorld& AWorld, std::vector<TCarState>& AOut) const {
  AOut.resize(FReplay.Cars.size());
  for (size_t i = 0; i < FReplay.Cars.size(); ++i) {
    TCarState s;
    if (TGameCar* car = AWorld.CarByID(FReplay.Cars[i].CarID)) {
      car->GetState(s);
      s.CarId = static_cast<float>(FReplay.Cars[i].CarID);
    } else if (!FPrevious.empty()) {
      s = FPrevious[i];  // a car gone stands where it was last seen
    }
    AOut[i] = s;
  }
}

void TReplayRecorder::AddEvent(TReplayEventKind AKind, double ATime, int32_t ACarID, double AValue,
                               const std::string& AText) {
  // A flood of chat lines must not grow the file past its bound; the race's own events are few.
  if (FReplay.Events.size() >= kMaxEvents && AKind == TReplayEventKind::Chat) return;
  FReplay.Events.push_back({Ms(ATime), AKind, ACarID, AValue, AText.substr(0, kMaxEventText)});
}

void TReplayRecorder::RaceRestarted(double ATime) {
  AddEvent(TReplayEventKind::Restart, ATime);
  FLapsSeen.assign(FReplay.Cars.size(), 0);
  FFinished.assign(FReplay.Cars.size(), false);
}

void TReplayRecorder::Sample(const TGLCarGameWorld& AWorld, double ATime) {
  Capture(AWorld, FCurrent);
  const size_t cars = FReplay.Cars.size();
  const size_t frameBytes = cars * kCarStateSize;
  while (!FFull && static_cast<double>(FNextSample) / kReplaySampleRate <= ATime + kSameTime) {
    if ((FReplay.States.size() + cars) * kCarStateSize + frameBytes > kMaxReplayBytes - kRoomForRest) {
      FFull = true;
      break;
    }
    const double at = static_cast<double>(FNextSample) / kReplaySampleRate;
    if (FPreviousTime < 0 || at >= ATime - kSameTime) {
      FReplay.States.insert(FReplay.States.end(), FCurrent.begin(), FCurrent.end());
    } else {
      const auto f = static_cast<float>((at - FPreviousTime) / (ATime - FPreviousTime));
      for (size_t i = 0; i < cars; ++i) {
        FReplay.States.push_back(MixCarStates(FPrevious[i], FCurrent[i], f));
      }
    }
    ++FNextSample;
  }
  FPrevious.swap(FCurrent);
  FPreviousTime = ATime;

  for (size_t i = 0; i < cars; ++i) {
    const TGameCar* car = AWorld.CarByID(FReplay.Cars[i].CarID);
    if (!car) continue;
    if (car->LapCount() < FLapsSeen[i]) FLapsSeen[i] = 0;
    while (FLapsSeen[i] < car->LapCount()) {
      AddEvent(TReplayEventKind::Lap, ATime, FReplay.Cars[i].CarID, car->LapTimes[static_cast<size_t>(FLapsSeen[i])]);
      ++FLapsSeen[i];
    }
    if (!FFinished[i] && FReplay.Laps > 0 && car->LapCount() >= FReplay.Laps) {
      FFinished[i] = true;
      AddEvent(TReplayEventKind::Finish, ATime, FReplay.Cars[i].CarID, std::round(ATime * 1000.0));
    }
  }
}

}  // namespace velmora
