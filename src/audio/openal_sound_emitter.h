#pragma once
#include <AL/al.h>

#include <cstdint>

#include "scene/sound_emitter.h"

namespace velmora {

class TOpenALSoundManager;

// A node's sound on the OpenAL manager. It holds a source only while it plays; the manager
// moves the source along with the node every frame.
class TOpenALSoundEmitter final : public ISoundEmitter {
 public:
  TOpenALSoundEmitter(TOpenALSoundManager& manager, TSceneNode& node);
  // The node is being freed: its sound stops with it.
  ~TOpenALSoundEmitter() override;
  TOpenALSoundEmitter(const TOpenALSoundEmitter&) = delete;
  TOpenALSoundEmitter& operator=(const TOpenALSoundEmitter&) = delete;

  // False once a one-shot has played to its end, so it can be started again.
  bool Playing() const override;
  void SetPlaying(bool value) override;

 private:
  friend class TOpenALSoundManager;

  void Start();
  // Gives the source, if any, back to the manager's pool, stopped and emptied.
  void DropSource();
  void FollowNode() const;
  // Holds a source that has played to its end.
  bool Finished() const;

  TOpenALSoundManager* FManager;  // null once the manager is gone
  TSceneNode& FNode;
  ALuint FSource = 0;
  uint64_t FStartSerial = 0;  // orders starts, so the oldest finished source goes first
};

}  // namespace velmora
