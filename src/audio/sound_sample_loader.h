#pragma once
#include <string>

namespace velmora {

class TSoundLibrary;
struct TSoundSample;

// Decodes a WAV or MP3 file into 16-bit PCM, filling in the sample's Pcm, SampleRate,
// Channels and FileName. Throws std::runtime_error naming the file when it cannot be opened
// or decoded; the sample is left untouched then.
void LoadSoundSample(TSoundSample& sample, const std::string& fileName);

// Loads a file into `library` under its name without folder ("sound/car3.wav" -> "car3.wav").
// Nothing is added when loading fails.
TSoundSample& LoadSoundSample(TSoundLibrary& library, const std::string& fileName);

}  // namespace velmora
