// The ghost of the best lap is seen by day and by night: light, see-through, unlit, outlined.
#include <gtest/gtest.h>

#include "game/ghost_car.h"
#include "scene/hud_text.h"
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
    if (car.Children(i)->Kind() != TNodeKind::Cube) continue;  // its label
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

TEST(GhostCarTest, ItsLabelStandsAboveTheRoofOnABandAndGoesWithIt) {
  TDummyCube root;
  TGhostCar ghost(root);
  TGhostPose pose;
  pose.PosX = 100;
  pose.PosY = 20;
  pose.PosZ = -50;
  pose.DirZ = 1;
  ghost.Show(pose, GhostLabelText(62.345));
  const THUDText& label = ghost.Label();
  ASSERT_TRUE(label.WorldAnchor);
  EXPECT_FLOAT_EQ(label.WorldAnchor->x, 100);
  EXPECT_GT(label.WorldAnchor->y, 20 + 0.75f) << "above the roof, not inside the body";
  EXPECT_FLOAT_EQ(label.WorldAnchor->z, -50);
  EXPECT_NE(label.Text.find("Best lap 1:02"), std::string::npos) << label.Text;
  EXPECT_GT(label.BandColor.a, 0.3f) << "a band keeps it readable over snow";
  EXPECT_EQ(label.Parent(), &ghost.Root()) << "hidden with the ghost";
  pose.PosX = 130;
  ghost.Show(pose, "Best lap");
  EXPECT_FLOAT_EQ(label.WorldAnchor->x, 130) << "it follows the ghost";
  EXPECT_EQ(GhostLabelText(0), "Best lap");
}

}  // namespace
}  // namespace velmora
