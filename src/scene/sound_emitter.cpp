/*
 * Creates a node's sound emitter on first use and leaves the node owning it.
 */
#include "scene/sound_emitter.h"

#include "scene/scene_node.h"

namespace velmora {

ISoundEmitter& EnsureSoundEmitter(TSceneNode& node, ISoundManager& manager) {
  if (!node.SoundEmitter()) node.SetSoundEmitter(manager.CreateEmitter(node));
  return *node.SoundEmitter();
}

}  // namespace velmora
