#pragma once

#include <memory>
#include <string>

#include "race_runner/headless_race.h"
#include "replay/replay.h"
#include "replay/replay_recorder.h"

namespace velmora {

// Records a headless race as a replay: the options are kept in the replay's facts, so the
// race's report can be printed again from the replay alone.
class THeadlessRaceRecording {
 public:
  // Hooks itself into AOptions.OnFrame; AOptions must outlive the race.
  explicit THeadlessRaceRecording(THeadlessRaceOptions& AOptions);
  // After the race: its end (race time, why it did not finish) closes the replay.
  const TReplay& Finish(const THeadlessRaceResult& AResult);

 private:
  const THeadlessRaceOptions& FOptions;
  std::unique_ptr<TReplayRecorder> FRecorder;
};

// The options and result a recorded race had, from its replay; throws TReplayFileError
// (replay/replay_file.h) when the replay was not made by velmora-race.
void RaceFromReplay(const TReplay& AReplay, const std::string& AFileName, THeadlessRaceOptions& AOptions,
                    THeadlessRaceResult& AResult);

}  // namespace velmora
