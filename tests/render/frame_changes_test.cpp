// A frame that would look exactly like the one on screen is not drawn: the renderer tells
// whether anything it would send to GL differs from the frame it drew last.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl_test_context.h"
#include "render/scene_renderer.h"
#include "render_scene_fixture.h"
#include "scene/hud_text.h"
#include "scene/nodes.h"
#include "scene_target.h"

namespace velmora {
namespace {

using tests::TRenderScene;
using tests::TSceneTarget;

constexpr int kSize = 64;  // pixels

class FrameChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_GL();
    Target = std::make_unique<TSceneTarget>(kSize, kSize);
    Renderer = std::make_unique<TSceneRenderer>();
    View.LookFrom({0, 5, 30}, {0, 0, -1});
    Sky = &View.AddSky();
    Sky->AddRandomStars(10, {1, 1, 1, 1}, true);  // night: the lamps light
    Cube = &View.AddCube({0, 0, 0}, 4, {1, 0, 0, 1});
    Lamp = View.Root().AddNewChild<TLightSource>();
    Lamp->SetPosition({0, 10, 0});
    Hud = View.Root().AddNewChild<THUDText>();
    Hud->Text = "59.9 FPS - 1234";
    Hud->TextPosition = {5, 5};
  }

  TRenderFrame Frame() {
    TRenderFrame frame;
    frame.Root = &View.Root();
    frame.Camera = View.Camera;
    frame.Buffer = &View.Buffer;
    frame.Materials = &View.Materials;
    frame.ViewWidth = Width;
    frame.ViewHeight = kSize;
    frame.Seconds = View.Seconds;
    return frame;
  }
  bool Changed() { return Renderer->Prepare(Frame()).Any(); }
  void Draw() {
    Renderer->Prepare(Frame());
    Renderer->DrawPrepared();
  }

  TRenderScene View;
  std::unique_ptr<TSceneTarget> Target;
  std::unique_ptr<TSceneRenderer> Renderer;
  TSkyDome* Sky = nullptr;
  TCube* Cube = nullptr;
  TLightSource* Lamp = nullptr;
  THUDText* Hud = nullptr;
  int Width = kSize;
};

TEST_F(FrameChangesTest, AStillSceneNeedsOneFrameOnly) {
  EXPECT_TRUE(Changed());  // nothing is on screen yet
  EXPECT_TRUE(Changed());  // preparing is not drawing
  Draw();
  for (int pass = 0; pass < 3; ++pass) {
    View.Seconds += 1.0;  // time alone changes nothing where nothing twinkles
    EXPECT_FALSE(Changed());
  }
  EXPECT_FALSE(Renderer->Animated());
  // Writing what is already there is no change either: the frame-rate text rewritten with the
  // same figure, a node put back where it stands.
  Hud->Text = std::string("59.9 FPS - ") + "1234";
  Cube->SetPosition(Cube->Position());
  EXPECT_FALSE(Changed());
}

TEST_F(FrameChangesTest, EveryVisibleChangeIsSeen) {
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Overlay = false;  // the change is in the texts and forms, not the 3D view
  };
  const std::vector<TCase> cases = {
      {"a shape moves a hundredth", [&] { Cube->SetPosition(Cube->Position() + glm::vec3(0.01f, 0, 0)); }},
      {"a shape turns", [&] { Cube->SetDirection({0.1f, 0, 0.995f}); }},
      {"a shape's colour", [&] { Cube->Material.SetColour({1, 0, 0.01f, 1}); }},
      {"a shape hides", [&] { Cube->Visible = false; }},
      {"a lamp moves", [&] { Lamp->SetPosition({0, 11, 0}); }},
      {"a lamp goes out", [&] { Lamp->Shining = false; }},
      {"the camera moves", [&] { View.Camera->SetPosition(View.Camera->Position() + glm::vec3(0, 0, -0.01f)); }},
      {"the camera's lens", [&] { View.Camera->FocalLength += 1.0f; }},
      {"the background", [&] { View.Buffer.BackgroundColor.g += 0.01f; }},
      {"the fog", [&] { View.Buffer.FogEnd += 1.0f; }},
      {"the sky's colours", [&] {
         Sky->Bands[0].StartColor = {0, 0, 0, 1};
         Sky->Changed();
       }},
      {"day breaks", [&] { Sky->ClearStars(); }},
      {"a text", [&] { Hud->Text = "60.0 FPS - 1234"; }, true},
      {"a text moves", [&] { Hud->TextPosition.x -= 1.0f; }, true},
      {"a text hides", [&] { Hud->Visible = false; }, true},
      {"the view's size", [&] { Width = kSize - 1; }},
  };
  // One after the other, each on the frame the last one left.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Draw();
    ASSERT_FALSE(Changed());
    c.Change();
    const TFrameChange change = Renderer->Prepare(Frame());
    EXPECT_EQ(change.View, !c.Overlay);
    EXPECT_EQ(change.Overlay, c.Overlay);
    Draw();  // the change is on screen now
    EXPECT_FALSE(Changed());
  }
}

TEST_F(FrameChangesTest, TwinklingStarsChangeTheViewByThemselves) {
  Draw();
  View.Seconds += 0.02;
  EXPECT_FALSE(Changed());
  EXPECT_FALSE(Renderer->Animated());
  Sky->Twinkle = true;
  Draw();
  EXPECT_TRUE(Renderer->Animated());
  View.Seconds += 0.02;
  EXPECT_TRUE(Changed());
}

}  // namespace
}  // namespace velmora
