#pragma once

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

}  // namespace velmora
