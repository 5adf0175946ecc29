// Heightmaps: loading, wrapping, and the terrain's bilinear height in world coordinates.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "scene/bitmap_height_data.h"
#include "scene/terrain_renderer.h"
#include "support/grey_bmp.h"

namespace velmora {
namespace {

std::string TempPath(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + info->test_suite_name() + "_" + info->name() + "_" + name;
}

// 4 × 3 pixels, top row first.
const std::vector<std::vector<uint8_t>> kGrey = {
    {0, 40, 80, 120},
    {200, 10, 20, 30},
    {255, 100, 50, 5},
};

struct TerrainTest : ::testing::Test {
  std::string path = TempPath("height.bmp");
  TerrainTest() { testing::WriteGreyBmp(path, kGrey); }
  ~TerrainTest() override { std::remove(path.c_str()); }
};

TEST_F(TerrainTest, ReadsGreyLevelsTopRowFirstAndWrapsLikeTiles) {
  const TBitmapHeightData data(path);
  ASSERT_EQ(data.Width(), 4);
  ASSERT_EQ(data.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(data.Sample(x, y), kGrey[y][x]) << x << "," << y;
  }
  EXPECT_EQ(data.Sample(-1, 0), 120);
  EXPECT_EQ(data.Sample(4, 0), 0);
  EXPECT_EQ(data.Sample(0, 3), 0);
  EXPECT_EQ(data.Sample(-5, -4), 5);  // (3, 2)
  EXPECT_EQ(data.Sample(4 * 1000 + 1, -3 * 1000 + 1), 10);
}

TEST(BitmapHeightData, TurnsAColourPictureToGreyByLuminance) {
  const std::string path = TempPath("colour.bmp");
  // Pure red, green and blue: a first-channel reading would give 255, 0, 0.
  const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  ASSERT_NE(stbi_write_bmp(path.c_str(), 3, 1, 3, rgb), 0);
  const TBitmapHeightData data(path);
  std::remove(path.c_str());
  EXPECT_NEAR(data.Sample(0, 0), 76, 1);
  EXPECT_NEAR(data.Sample(1, 0), 150, 1);
  EXPECT_NEAR(data.Sample(2, 0), 29, 1);
}

TEST(BitmapHeightData, AFileThatCannotBeReadThrowsNamingIt) {
  const std::string missing = TempPath("no_such_map.bmp");
  try {
    TBitmapHeightData data(missing);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  const std::string garbage = TempPath("garbage.bmp");
  std::FILE* f = std::fopen(garbage.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("BM but not really a bitmap", f);
  std::fclose(f);
  EXPECT_THROW(TBitmapHeightData{garbage}, std::runtime_error);
  std::remove(garbage.c_str());
}

// The default placement: pixel (x, y) lies at world X = −4x, Z = 4y; grey g at Y = 0.25g.
glm::vec3 World(float x, float y, float worldY = 0.0f) { return {-4.0f * x, worldY, 4.0f * y}; }

TEST_F(TerrainTest, HeightIsExactAtPixelCentresAndBilinearBetween) {
  TBitmapHeightData data(path);
  TTerrainRenderer terrain;
  terrain.HeightDataSource = &data;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The query's own height plays no part.
      EXPECT_FLOAT_EQ(terrain.InterpolatedHeight(World(x, y, 123.0f)), 0.25f * kGrey[y][x]) << x << "," << y;
    }
  }
  const struct {
    float x, y;
    float grey;
  } cases[] = {
      {1.5f, 0.0f, 60.0f},                   // halfway along a row
      {0.0f, 0.5f, 100.0f},                  // halfway down a column
      {1.5f, 0.5f, (40 + 80 + 10 + 20) / 4.0f},  // the middle of four pixels
      {1.25f, 0.0f, 50.0f},                  // a quarter of the way
      {-0.5f, 0.0f, 60.0f},                  // across the left border: pixel 3 and pixel 0
      {0.0f, -1.0f, 255.0f},                 // above the top row: the bottom row
      {3.5f, 0.0f, 60.0f},                   // beyond the right border
      {4.0f, 3.0f, 0.0f},                    // one whole map further on
      {-4000.0f + 1.0f, 3000.0f + 1.0f, 10.0f},  // far away
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(terrain.InterpolatedHeight(World(c.x, c.y)), 0.25f * c.grey) << c.x << "," << c.y;
  }
}

TEST_F(TerrainTest, FollowsAMovedPlacementAndStandsFlatWithoutData) {
  TBitmapHeightData data(path);
  TTerrainRenderer terrain;
  terrain.HeightDataSource = &data;
  terrain.Position = {8.0f, 5.0f, -4.0f};
  terrain.Scale = {2.0f, 2.0f, 0.5f};
  // Pixel (x, y) now lies at X = 8 − 2x, Z = −4 + 2y, grey g at Y = 5 + 0.5g.
  EXPECT_FLOAT_EQ(terrain.InterpolatedHeight({8.0f, 0.0f, -4.0f}), 5.0f);
  EXPECT_FLOAT_EQ(terrain.InterpolatedHeight({6.0f, 0.0f, -2.0f}), 5.0f + 0.5f * 10);
  EXPECT_FLOAT_EQ(terrain.InterpolatedHeight({5.0f, 0.0f, -4.0f}), 5.0f + 0.5f * 60);

  terrain.HeightDataSource = nullptr;
  EXPECT_FLOAT_EQ(terrain.InterpolatedHeight({6.0f, 0.0f, -2.0f}), 5.0f);
  EXPECT_FLOAT_EQ(TTerrainRenderer().InterpolatedHeight({1.0f, 2.0f, 3.0f}), 0.0f);
}

}  // namespace
}  // namespace velmora
