/*
 * Checks that interleaved 16-bit samples are averaged frame by frame into one channel.
 */
#include "audio/mono_mixdown.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(MonoMixdownTest, AveragesEachFrameWithoutOverflow) {
  // Two samples of -32768 sum to -65536, beyond int16_t, yet their average fits.
  EXPECT_EQ(MixDownToMono({100, 300, -32768, -32768, 32767, 32767, 1000, -1000}, 2),
            (std::vector<int16_t>{200, -32768, 32767, 0}));
  EXPECT_EQ(MixDownToMono({3, 6, 9}, 3), (std::vector<int16_t>{6}));
}

TEST(MonoMixdownTest, LeavesMonoAlone) {
  const std::vector<int16_t> mono = {1, -2, 3};
  EXPECT_EQ(MixDownToMono(mono, 1), mono);
}

}  // namespace
}  // namespace velmora
