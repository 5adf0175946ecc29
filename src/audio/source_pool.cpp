#include "audio/source_pool.h"

namespace velmora {

TSourcePool::TSourcePool(int capacity) {
  alGetError();  // start from a clean error state
  for (int i = 0; i < capacity; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;
    FAll.push_back(source);
  }
  // Handed out from the back: keep the first made first out.
  FFree.assign(FAll.rbegin(), FAll.rend());
}

TSourcePool::~TSourcePool() {
  for (const ALuint source : FAll) alSourceStop(source);
  if (!FAll.empty()) alDeleteSources(static_cast<ALsizei>(FAll.size()), FAll.data());
}

ALuint TSourcePool::Acquire() {
  if (FFree.empty()) return 0;
  const ALuint source = FFree.back();
  FFree.pop_back();
  return source;
}

void TSourcePool::Release(ALuint source) {
  if (source == 0) return;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  FFree.push_back(source);
}

}  // namespace velmora
