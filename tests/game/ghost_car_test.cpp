// The ghost of the best lap is seen by day and by night: light, see-through, unlit, outlined.
#include <gtest/gtest.h>

#include "game/ghost_car.h"
#include "scene/nodes.h"

namespace velmora {
namespace {

// Lit, it was a dark slate box on the dark road by day and dark blue by night.
TEST(GhostCarTest, EveryPartIsLightUnlitAndSeeThroughAndTheBodyHasItsEdgesOutlined) {
  TDummyCube root;
  const TGhostCar ghost(root);
  const TDummyCube& car = ghost.Root();
  int outline = 0;
  for (int i = 0; i < car.Count(); ++i) {
    const auto* part = static_cast<const TCube*>(car.Children(i));
    const glm::vec4 colour = part->Material.FrontProperties.Diffuse;
    EXPECT_TRUE(part->Material.NoLighting) << i;
    EXPECT_EQ(part->Material.BlendingMode, TBlendingMode::bmTransparency) << i;
    EXPECT_LT(colour.a, 0.9f) << i;
    EXPECT_GT((colour.r + colour.g + colour.b) / 3, 0.55f) << i;
    outline += part->CubeWidth < 0.2f || part->CubeHeight < 0.2f ? 1 : 0;
  }
  EXPECT_EQ(outline, 12);
  EXPECT_FALSE(ghost.Shown());
}

}  // namespace
}  // namespace velmora
