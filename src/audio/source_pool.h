#pragma once
#include <AL/al.h>

#include <vector>

namespace velmora {

// A fixed set of OpenAL sources made up front, so that starting a sound never allocates and
// the number of sounds mixed at once has a firm ceiling. Needs a current context.
class TSourcePool {
 public:
  // Makes up to `capacity` sources; fewer when the device runs out.
  explicit TSourcePool(int capacity);
  ~TSourcePool();
  TSourcePool(const TSourcePool&) = delete;
  TSourcePool& operator=(const TSourcePool&) = delete;

  int Capacity() const { return static_cast<int>(FAll.size()); }
  int FreeCount() const { return static_cast<int>(FFree.size()); }
  // A stopped source with no buffer, or 0 when all are taken.
  ALuint Acquire();
  // Stops the source, detaches its buffer and takes it back.
  void Release(ALuint source);

 private:
  std::vector<ALuint> FAll;
  std::vector<ALuint> FFree;
};

}  // namespace velmora
