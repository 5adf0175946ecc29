#pragma once
#include <AL/al.h>

#include <unordered_map>

namespace velmora {

struct TSoundSample;

// One OpenAL buffer per sample, made the first time the sample plays and kept until the cache
// goes. Samples are keyed by address (library entries never move), so a sample must not be
// reloaded or destroyed while the cache lives. Needs a current context.
class TSampleBufferCache {
 public:
  TSampleBufferCache() = default;
  ~TSampleBufferCache();
  TSampleBufferCache(const TSampleBufferCache&) = delete;
  TSampleBufferCache& operator=(const TSampleBufferCache&) = delete;

  // The sample's buffer, mixed down to mono; 0 when it holds no sound.
  ALuint BufferFor(const TSoundSample& sample);

 private:
  std::unordered_map<const TSoundSample*, ALuint> FBuffers;
};

}  // namespace velmora
