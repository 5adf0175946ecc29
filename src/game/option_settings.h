#pragma once

#include <cstdint>

#include "game/race_end.h"

namespace velmora {

// The settings the options form offers beside the video ones (common/video_settings.h), read
// the settings file's usual way (default written when missing) and clamped into range.

// [sound] volume: 0 to 100 %, default 100.
int ReadSoundVolume();
void WriteSoundVolume(int percent);

// [ai] drivers: computer drivers in a race, 0 to kMaxComputerDriverCount, default 3.
inline constexpr int kMaxComputerDriverCount = 5;
int ReadComputerDrivers();
void WriteComputerDrivers(int drivers);

// [ai] skill: 1 to 3, default 2.
int ReadComputerSkill();
void WriteComputerSkill(int skill);

// [records] ghost: 1 (default) a local game shows the ghost of the best lap, 0 it does not.
bool ReadGhostSetting();
void WriteGhostSetting(bool on);

// --- the race's end and the driver aids ---

// [race] ends: "every_car" (default) waits for every car, "after_winner" restarts a fixed
// while after the winner. Anything else reads as the default.
TRaceEndRule ReadRaceEndRule();
void WriteRaceEndRule(TRaceEndRule rule);
// The options row's words for a rule: "when every car is home", "10 s after the winner".
const char* RaceEndRuleText(TRaceEndRule rule);

// [driving] coast_to_stop: 1 (default) a car left without a pedal at a crawl is braked to
// rest, 0 it rolls on.
bool ReadCoastAidSetting();
void WriteCoastAidSetting(bool on);

// [player] body: the car body last chosen (ChangeCarType's codes 1 sedan, 2 van, 3 wagon),
// which a new game starts in; default 1, anything else reads as it.
int32_t ReadBodySetting();
void WriteBodySetting(int32_t carType);

}  // namespace velmora
