#pragma once
// A sound manager that plays nothing and records what the game asked of it.
#include <string>
#include <vector>

#include "scene/scene_node.h"
#include "scene/sound_emitter.h"

namespace velmora::testing {

struct TSoundEvent {
  const TSceneNode* Node;
  std::string SoundName;
  bool Start;     // true: playback started; false: stopped
  int Frequency;  // the source's frequency when it happened
  int NbLoops;
};

class TRecordingSoundManager : public ISoundManager {
 public:
  bool IsActive = true;
  std::vector<TSoundEvent> Events;

  bool Active() const override { return IsActive; }
  std::unique_ptr<ISoundEmitter> CreateEmitter(TSceneNode& node) override {
    return std::make_unique<Emitter>(*this, node);
  }

 private:
  class Emitter : public ISoundEmitter {
   public:
    Emitter(TRecordingSoundManager& owner, TSceneNode& node) : FOwner(owner), FNode(node) {}
    bool Playing() const override { return FPlaying; }
    void SetPlaying(bool value) override {
      if (value == FPlaying) return;
      FPlaying = value;
      FOwner.Events.push_back({&FNode, Source.SoundName, value, Source.Frequency, Source.NbLoops});
    }

   private:
    TRecordingSoundManager& FOwner;
    TSceneNode& FNode;
    bool FPlaying = false;
  };
};

}  // namespace velmora::testing
