#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// One named sample; the audio layer fills in the decoded sound when it loads the file.
struct TSoundSample {
  std::string Name;       // the file's name without folder
  std::string FileName;   // where it was loaded from
  std::vector<int16_t> Pcm;  // interleaved 16-bit frames
  int SampleRate = 0;     // Hz
  int Channels = 0;
};

// Named samples, in the order they were added. Entries never move in memory.
class TSoundLibrary {
 public:
  TSoundSample& Add(const std::string& name, const std::string& fileName = {});
  TSoundSample* Find(const std::string& name) const;
  int Count() const { return static_cast<int>(FSamples.size()); }
  TSoundSample* Samples(int index) const;  // null when out of range

 private:
  std::vector<std::unique_ptr<TSoundSample>> FSamples;
};

}  // namespace velmora
