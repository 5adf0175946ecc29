#pragma once
#include <memory>

#include "scene/nodes.h"

namespace velmora {

// The scene: one root under which every object hangs.
class TScene {
 public:
  TScene() : FObjects(std::make_unique<TDummyCube>()) {}
  TDummyCube& Objects() const { return *FObjects; }

 private:
  std::unique_ptr<TDummyCube> FObjects;
};

}  // namespace velmora
