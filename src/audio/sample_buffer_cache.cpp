#include "audio/sample_buffer_cache.h"

#include "audio/mono_mixdown.h"
#include "scene/sound_library.h"

namespace velmora {

TSampleBufferCache::~TSampleBufferCache() {
  for (auto& [sample, buffer] : FBuffers) {
    if (buffer != 0) alDeleteBuffers(1, &buffer);
  }
}

ALuint TSampleBufferCache::BufferFor(const TSoundSample& sample) {
  if (const auto found = FBuffers.find(&sample); found != FBuffers.end()) return found->second;

  ALuint buffer = 0;
  if (!sample.Pcm.empty() && sample.Channels > 0 && sample.SampleRate > 0) {
    // Mono samples go to OpenAL as they are; only others are mixed down (a copy).
    const std::vector<int16_t> mixed = sample.Channels > 1 ? MixDownToMono(sample.Pcm, sample.Channels)
                                                           : std::vector<int16_t>();
    const std::vector<int16_t>& mono = sample.Channels > 1 ? mixed : sample.Pcm;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() == AL_NO_ERROR) {
      alBufferData(buffer, AL_FORMAT_MONO16, mono.data(),
                   static_cast<ALsizei>(mono.size() * sizeof(int16_t)), sample.SampleRate);
      if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
      }
    } else {
      buffer = 0;
    }
  }
  // A sample that cannot be played is remembered too, so it is not retried every frame.
  FBuffers.emplace(&sample, buffer);
  return buffer;
}

}  // namespace velmora
