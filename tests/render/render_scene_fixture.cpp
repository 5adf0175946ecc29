/*
 * Turns rows of grey levels into the terrain's height source by way of a bitmap file.
 */
#include "render_scene_fixture.h"

#include "support/grey_bmp.h"

namespace velmora::tests {

void TRenderScene::UseHeights(const std::string& file, const std::vector<std::vector<uint8_t>>& rows) {
  testing::WriteGreyBmp(file, rows);
  Heights = std::make_unique<TBitmapHeightData>(file);
  // Heights keeps ownership; a second call frees the earlier source, so this pointer must be set
  // anew.
  Terrain.HeightDataSource = Heights.get();
  DrawTerrain = true;
}

}  // namespace velmora::tests
