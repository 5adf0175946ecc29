#pragma once
#include <memory>
#include <string>

namespace velmora {

class TSceneNode;
class TSoundLibrary;

// What an emitter plays and how. Settings take effect when playback starts.
struct TSoundSource {
  const TSoundLibrary* SoundLibrary = nullptr;
  std::string SoundName;
  float Volume = 1.0f;
  float MinDistance = 1.0f;    // scene units: full volume up to here
  float MaxDistance = 100.0f;  // scene units: no further attenuation beyond
  int NbLoops = 1;             // above 1: loops endlessly
  int Frequency = -1;          // Hz; -1 plays at the sample's own rate
};

// A sound source attached to a scene node; it follows the node.
class ISoundEmitter {
 public:
  virtual ~ISoundEmitter() = default;
  TSoundSource Source;
  virtual bool Playing() const = 0;
  // Starting an emitter that already plays changes nothing; stopping it ends playback.
  virtual void SetPlaying(bool value) = 0;
};

// The 3D sound manager: it is active only when a sound device could be opened.
class ISoundManager {
 public:
  virtual ~ISoundManager() = default;
  virtual bool Active() const = 0;
  virtual std::unique_ptr<ISoundEmitter> CreateEmitter(TSceneNode& node) = 0;
};

// The emitter of `node`, created through `manager` when the node has none yet.
ISoundEmitter& EnsureSoundEmitter(TSceneNode& node, ISoundManager& manager);

}  // namespace velmora
