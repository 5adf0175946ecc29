// Mipmaps made on the CPU must be the ones GL would have made: a texture seen from afar
// looks the same either way.
#include "render/mipmap_levels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "gl_test_context.h"
#include "render/gl_objects.h"
#include "render/texture_cache.h"
#include "scene/picture.h"

namespace velmora {
namespace {

// Sharp edges and a ramp in every channel, alpha included, so a filter that weighs the
// wrong pixels, drops a row or premultiplies shows.
TPicture Pattern(int width, int height) {
  TPicture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture.Pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
      p[0] = static_cast<uint8_t>(((x / 3 + y / 2) % 2) * 255);
      p[1] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      p[2] = static_cast<uint8_t>((x * 37 + y * 101) % 256);
      p[3] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
    }
  }
  return picture;
}

TEST(MipmapLevelsTest, EachLevelHalvesDownToOnePixelAndAveragesWhatItCovers) {
  struct TCase {
    int Width, Height;
    std::vector<std::pair<int, int>> Sizes;
  };
  const TCase cases[] = {
      {4, 4, {{2, 2}, {1, 1}}},
      {8, 2, {{4, 1}, {2, 1}, {1, 1}}},  // the short side stays at one pixel
      {1, 4, {{1, 2}, {1, 1}}},
      {1, 1, {}},
  };
  for (const TCase& c : cases) {
    const TPicture picture = Pattern(c.Width, c.Height);
    const std::vector<TMipmapLevel> levels = MipmapLevelsBelow(picture.Pixels.data(), c.Width, c.Height);
    ASSERT_EQ(levels.size(), c.Sizes.size()) << c.Width << " x " << c.Height;
    for (size_t i = 0; i < levels.size(); ++i) {
      EXPECT_EQ(levels[i].Width, c.Sizes[i].first);
      EXPECT_EQ(levels[i].Height, c.Sizes[i].second);
      EXPECT_EQ(levels[i].Pixels.size(), static_cast<size_t>(levels[i].Width) * levels[i].Height * 4);
    }
  }

  // Two pixels, black and transparent against white and opaque: one grey, half opaque.
  const std::vector<uint8_t> pair{0, 0, 0, 0, 255, 255, 255, 255};
  const std::vector<TMipmapLevel> one = MipmapLevelsBelow(pair.data(), 2, 1);
  ASSERT_EQ(one.size(), 1U);
  for (const uint8_t channel : one[0].Pixels) EXPECT_NEAR(channel, 128, 1);
  EXPECT_TRUE(MipmapLevelsBelow(nullptr, 4, 4).empty());
  EXPECT_TRUE(MipmapLevelsBelow(pair.data(), 0, 1).empty());
}

std::vector<uint8_t> LevelOf(GLuint texture, int level, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

TEST(MipmapLevelsTest, AnUploadedPictureHasTheLevelsGlWouldHaveMade) {
  VELMORA_REQUIRE_GL();
  for (const auto& [width, height] : {std::pair{64, 64}, std::pair{32, 8}}) {
    const TPicture picture = Pattern(width, height);
    TGlTexture ours;
    glBindTexture(GL_TEXTURE_2D, ours.Name());
    UploadPicture(picture);
    // GL's own, from the same (flipped) base level that UploadPicture leaves behind.
    const std::vector<uint8_t> base = LevelOf(ours.Name(), 0, width, height);
    TGlTexture theirs;
    glBindTexture(GL_TEXTURE_2D, theirs.Name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
    glGenerateMipmap(GL_TEXTURE_2D);

    int level = 1;
    for (int w = width / 2, h = height / 2; w >= 1 || h >= 1; w /= 2, h /= 2, ++level) {
      const int levelWidth = std::max(w, 1);
      const int levelHeight = std::max(h, 1);
      const std::vector<uint8_t> a = LevelOf(ours.Name(), level, levelWidth, levelHeight);
      const std::vector<uint8_t> b = LevelOf(theirs.Name(), level, levelWidth, levelHeight);
      // The same pixels: a rounding that leans one way, even by a fraction of a grey level,
      // adds up down the chain and shows as a darker or lighter ground far off.
      int worst = 0;
      long bias = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(a[i] - b[i]));
        bias += a[i] - b[i];
      }
      EXPECT_EQ(worst, 0) << width << " x " << height << ", level " << level;
      EXPECT_LE(std::abs(static_cast<double>(bias) / static_cast<double>(a.size())), 0.01)
          << width << " x " << height << ", level " << level;
      if (w <= 1 && h <= 1) break;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  }
}

}  // namespace
}  // namespace velmora
