#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace velmora::tests {

enum class TGlAvailability { Ready, NoDisplay, Failed };

// Makes the test process's one GL 3.3 core context current, in a hidden SDL window, with
// software GL (llvmpipe). Without a DISPLAY it first starts a private Xvfb server, which
// stops when the process ends. On anything but Ready, `reason` says why.
TGlAvailability AcquireGlContext(std::string& reason);

// Skips the test when there is no display to be had and fails it when GL does not start.
#define VELMORA_REQUIRE_GL()                                                         \
  do {                                                                               \
    std::string glReason;                                                            \
    switch (::velmora::tests::AcquireGlContext(glReason)) {                          \
      case ::velmora::tests::TGlAvailability::Ready:                                 \
        break;                                                                       \
      case ::velmora::tests::TGlAvailability::NoDisplay:                             \
        GTEST_SKIP() << glReason;                                                    \
      case ::velmora::tests::TGlAvailability::Failed:                                \
        FAIL() << glReason;                                                          \
    }                                                                                \
  } while (false)

// An 8-bit RGBA picture read back from GL, top row first.
struct TPixels {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Data;

  const uint8_t* At(int x, int y) const { return Data.data() + (static_cast<size_t>(y) * Width + x) * 4; }
  // Writes it to a PNG file; false when the file cannot be written.
  bool SavePng(const std::string& fileName) const;
};

// The bound framebuffer's colour, width x height from the origin, top row first.
TPixels ReadPixels(int width, int height);

// An offscreen colour framebuffer, bound for drawing while it lives.
class TOffscreenTarget {
 public:
  TOffscreenTarget(int width, int height);
  ~TOffscreenTarget();
  TOffscreenTarget(const TOffscreenTarget&) = delete;
  TOffscreenTarget& operator=(const TOffscreenTarget&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void Clear(const glm::vec4& colour) const;
  TPixels Read() const;

 private:
  int FWidth;
  int FHeight;
  GLuint FFramebuffer = 0;
  GLuint FColour = 0;
};

}  // namespace velmora::tests
