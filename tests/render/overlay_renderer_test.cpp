#include "render/overlay_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error_handler.h"
#include "gl_test_context.h"
#include "scene/gui.h"
#include "scene/hud_text.h"
#include "scene/nodes.h"
#include "scene/picture.h"

namespace velmora {
namespace {

using tests::TOffscreenTarget;
using tests::TPixels;

constexpr int kViewWidth = 320;   // pixels
constexpr int kViewHeight = 240;  // pixels
const glm::vec4 kBlack{0, 0, 0, 1};
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1};

struct TBox {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive; empty while Right < Left
  int Count = 0;
};

// The bounding box of the pixels inside [left, right) × [top, bottom) that `is` picks.
template <class F>
TBox Find(const TPixels& pixels, F is, int left = 0, int top = 0, int right = -1, int bottom = -1) {
  if (right < 0) right = pixels.Width;
  if (bottom < 0) bottom = pixels.Height;
  TBox box{right, bottom, -1, -1, 0};
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (!is(pixels.At(x, y))) continue;
      box.Left = std::min(box.Left, x);
      box.Top = std::min(box.Top, y);
      box.Right = std::max(box.Right, x);
      box.Bottom = std::max(box.Bottom, y);
      ++box.Count;
    }
  }
  return box;
}

bool Ink(const uint8_t* p) { return p[0] > 0 || p[1] > 0 || p[2] > 0; }
bool White(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
bool BlueTinted(const uint8_t* p) { return p[2] > p[0] + 10 && p[2] > p[1] + 10; }
auto Background(const glm::vec4& colour) {
  const int grey = static_cast<int>(colour.r * 255.0f + 0.5f);
  return [grey](const uint8_t* p) { return std::abs(p[0] - grey) <= 1 && p[0] == p[1] && p[1] == p[2]; };
}

// Mean brightness (0..255) of the pixels in [left, right) × [top, bottom).
double Brightness(const TPixels& pixels, int left, int top, int right, int bottom) {
  double sum = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) sum += (pixels.At(x, y)[0] + pixels.At(x, y)[1] + pixels.At(x, y)[2]) / 3.0;
  }
  return sum / ((right - left) * (bottom - top));
}

TPicture GuiSkin() { return TPicture::LoadFromFile(VELMORA_SOURCE_DIR "/data/gui.png"); }

class OverlayRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_GL();
    target = std::make_unique<TOffscreenTarget>(kViewWidth, kViewHeight);
    overlay = std::make_unique<TOverlayRenderer>(kGameFontFile);
  }

  // Clears to `background`, draws the overlay of the tree and reads the frame back.
  TPixels Render(const glm::vec4& background = kBlack) {
    target->Clear(background);
    overlay->Draw(root, kViewWidth, kViewHeight);
    return target->Read();
  }

  THUDText* AddText(TSceneNode& parent, const std::string& text, float x, float y) {
    auto* hud = parent.AddNewChild<THUDText>();
    hud->Text = text;
    hud->TextPosition = {x, y};
    return hud;
  }

  template <class T>
  T* AddComponent(TSceneNode& parent, float left, float top, float width, float height,
                  const std::string& caption = "") {
    return AddGuiControl<T>(parent, caption, left, top, width, height);
  }

  std::unique_ptr<TOffscreenTarget> target;
  std::unique_ptr<TOverlayRenderer> overlay;
  TDummyCube root;
};

TEST_F(OverlayRendererTest, TextInksWhitePixelsOnlyInItsBox) {
  AddText(root, "Velmora", 10, 10);
  const TPixels pixels = Render();

  const int width = overlay->TextWidth("Velmora");
  const TBox ink = Find(pixels, Ink);
  ASSERT_GT(ink.Count, 60);
  // Inside the line's cell, one pixel of slack for glyphs that overhang their advance...
  EXPECT_GE(ink.Left, 9);
  EXPECT_LE(ink.Right, 10 + width);
  EXPECT_GE(ink.Top, 10);
  EXPECT_LE(ink.Bottom, 10 + overlay->TextHeight("Velmora"));
  // ...and filling it: from the V to the a, from the caps' tops down to the baseline.
  EXPECT_LE(ink.Left, 12);
  EXPECT_GE(ink.Right, 10 + width - 3);
  EXPECT_LE(ink.Top, 14);
  EXPECT_GE(ink.Bottom, 10 + 12 - 1);
  // Grey edges, but white: every inked pixel is a shade of white and the strokes' cores are full.
  EXPECT_EQ(Find(pixels, [](const uint8_t* p) { return Ink(p) && !(p[0] == p[1] && p[1] == p[2]); }).Count, 0);
  EXPECT_GT(Find(pixels, [](const uint8_t* p) { return p[0] == 255; }).Count, 20);
}

// The frame-rate text stands at the right: it must end short of the view's edge, however wide
// its figures are.
TEST_F(OverlayRendererTest, ATextAnchoredAtTheRightEndsThatFarFromTheRightEdge) {
  THUDText* hud = AddText(root, "", 5, 5);
  hud->Anchor = THUDText::TAnchor::Right;
  for (const std::string text : {"9.9 FPS - 1", "1234.5 FPS - 1234567"}) {
    SCOPED_TRACE(text);
    hud->Text = text;
    const TBox ink = Find(Render(), Ink);
    ASSERT_GT(ink.Count, 30);
    EXPECT_LE(ink.Right, kViewWidth - 5);
    EXPECT_GE(ink.Right, kViewWidth - 5 - 3);
    EXPECT_GE(ink.Left, kViewWidth - 5 - overlay->TextWidth(text) - 1);
  }
}

// The tops of the runs of rows that hold ink.
std::vector<int> InkRowRuns(const TPixels& pixels) {
  std::vector<int> tops;
  bool previous = false;
  for (int y = 0; y < pixels.Height; ++y) {
    const bool inked = Find(pixels, Ink, 0, y, pixels.Width, y + 1).Count > 0;
    if (inked && !previous) tops.push_back(y);
    previous = inked;
  }
  return tops;
}

TEST_F(OverlayRendererTest, EveryLineBreakStartsANewRowOfInk) {
  struct Case {
    const char* lineBreak;
    int secondLine;  // index of the line the second word lands on
  };
  for (const Case& c : {Case{"\n", 1}, Case{"\r\n", 1}, Case{"\r", 1}, Case{"\n\n", 2}, Case{"\r\n\r\n", 2},
                        Case{"\n\r", 2}}) {
    THUDText* text = AddText(root, std::string("Velmora") + c.lineBreak + "Velmora", 10, 10);
    const std::vector<int> runs = InkRowRuns(Render());
    text->Free();

    ASSERT_EQ(runs.size(), 2u) << "break " << ::testing::PrintToString(c.lineBreak);
    EXPECT_NEAR(runs[1] - runs[0], c.secondLine * 16.25, 1.0) << "break " << ::testing::PrintToString(c.lineBreak);
  }
}

TEST_F(OverlayRendererTest, FormDrawsABlueFrameWithItsCaptionAndNothingOutside) {
  const TPicture skin = GuiSkin();
  for (const TPicture* picture : {&skin, static_cast<const TPicture*>(nullptr)}) {
    SCOPED_TRACE(picture ? "skinned" : "plain");
    overlay->SetSkin(picture);
    auto* form = AddComponent<TGuiForm>(root, 40, 30, 200, 120, "Options");
    const TPixels pixels = Render(kGrey);

    // Outside the rectangle nothing changes.
    const auto changed = [&](const uint8_t* p) { return !Background(kGrey)(p); };
    const TBox touched = Find(pixels, changed);
    EXPECT_GE(touched.Left, 40);
    EXPECT_GE(touched.Top, 30);
    EXPECT_LE(touched.Right, 239);
    EXPECT_LE(touched.Bottom, 149);
    // Below the title bar, all of it is tinted blue but for the rounded corners' very tips.
    const int inside = 192 * 90;
    EXPECT_EQ(Find(pixels, BlueTinted, 44, 55, 236, 145).Count, inside);
    // The caption is white and centred in the title bar.
    const TBox caption = Find(pixels, White, 40, 30, 240, 52);
    ASSERT_GT(caption.Count, 30);
    EXPECT_NEAR((caption.Left + caption.Right) / 2.0, 140.0, 2.0);
    EXPECT_EQ(Find(pixels, White, 0, 52, kViewWidth, kViewHeight).Count, 0);

    form->Visible = false;
    EXPECT_EQ(Find(Render(kGrey), changed).Count, 0) << "a hidden form";
    form->Free();
  }
}

// Nothing behind a form shows on it (a white goal banner, the waypoint arrow, a star): over
// black and over white every pixel of a form, its frame and its buttons is the same, skinned
// or plain. Only the smoothed tips of the rounded corners let the background through.
TEST_F(OverlayRendererTest, AFormHidesEverythingBehindIt) {
  const TPicture skin = GuiSkin();
  constexpr int kLeft = 40, kTop = 30, kWidth = 200, kHeight = 150;
  for (const TPicture* picture : {&skin, static_cast<const TPicture*>(nullptr)}) {
    SCOPED_TRACE(picture ? "skinned" : "plain");
    overlay->SetSkin(picture);
    auto* form = AddComponent<TGuiForm>(root, kLeft, kTop, kWidth, kHeight, "Select Car");
    AddComponent<TGuiButton>(*form, 180, 140, 40, 25, "+");
    AddComponent<TGuiLabel>(*form, 60, 100, 100, 20, "Anna")->Field = true;
    const TPixels overBlack = Render(kBlack);
    const TPixels overWhite = Render({1, 1, 1, 1});
    form->Free();

    // Where the skin's rounded corner begins (pixels in from the form's edges), and how far
    // from its centre its smoothed rim starts.
    constexpr float kRoundingCentre = 12.5f;
    constexpr float kRim = 11.0f;
    int covered = 0;
    for (int y = kTop; y < kTop + kHeight; ++y) {
      for (int x = kLeft; x < kLeft + kWidth; ++x) {
        if (picture) {
          const float cx = std::clamp(x + 0.5f, kLeft + kRoundingCentre, kLeft + kWidth - kRoundingCentre);
          const float cy = std::clamp(y + 0.5f, kTop + kRoundingCentre, kTop + kHeight - kRoundingCentre);
          if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) > kRim) continue;
        }
        ++covered;
        EXPECT_TRUE(std::equal(overBlack.At(x, y), overBlack.At(x, y) + 3, overWhite.At(x, y))) << x << ", " << y;
      }
    }
    EXPECT_GT(covered, kWidth * kHeight * 9 / 10);
  }
}

TEST_F(OverlayRendererTest, FocusLightensAButtonAndPressingDarkensIt) {
  const TPicture skin = GuiSkin();
  for (const TPicture* picture : {&skin, static_cast<const TPicture*>(nullptr)}) {
    SCOPED_TRACE(picture ? "skinned" : "plain");
    overlay->SetSkin(picture);
    auto* form = AddComponent<TGuiForm>(root, 10, 10, 300, 100);
    AddComponent<TGuiButton>(*form, 20, 40, 80, 25, "Plain");
    AddComponent<TGuiButton>(*form, 120, 40, 80, 25, "Focused")->Focused = true;
    AddComponent<TGuiButton>(*form, 220, 40, 80, 25, "Pressed")->Pressed = true;
    const TPixels pixels = Render(kGrey);

    const double plain = Brightness(pixels, 20, 40, 100, 65);
    const double focused = Brightness(pixels, 120, 40, 200, 65);
    const double pressed = Brightness(pixels, 220, 40, 300, 65);
    EXPECT_GT(focused, plain + 10);
    EXPECT_LT(pressed, plain - 10);
    // Captions are dark on the light panel.
    EXPECT_GT(Find(pixels, [](const uint8_t* p) { return p[0] < 40 && p[1] < 60; }, 20, 40, 100, 65).Count, 20);
    form->Free();
  }
}

// The join form's address: a visible box with a caret, so an empty address still shows where
// typing goes, and a long one keeps its end (and the caret) inside the box.
TEST_F(OverlayRendererTest, AFieldDrawsABoxWithACaretAfterItsTextAndKeepsTheTextInside) {
  const glm::vec4 background{0.5f, 0.5f, 0.5f, 1};
  for (const std::string& address : {std::string(), std::string("10.0.0.7"), std::string(60, '8')}) {
    SCOPED_TRACE(address);
    auto* field = AddComponent<TGuiLabel>(root, 40, 50, 190, 25, address);
    field->Field = true;
    field->Caret = true;
    const TPixels pixels = Render(background);
    field->Free();

    // Dark inside, against the grey around it; nothing drawn outside the box.
    EXPECT_LT(Brightness(pixels, 45, 51, 225, 53), 60.0);
    EXPECT_EQ(Find(pixels, [](const uint8_t* p) { return !Background(kGrey)(p); }, 0, 0, kViewWidth, 49).Count, 0);
    EXPECT_EQ(Find(pixels, [](const uint8_t* p) { return !Background(kGrey)(p); }, 231, 0, kViewWidth, kViewHeight)
                  .Count,
              0);
    // The caret: a white column just after the text (or at the start of an empty field).
    const TBox white = Find(pixels, White, 41, 51, 229, 74);
    ASSERT_GT(white.Count, 0);
    const int textEnd = 44 + std::min(overlay->TextWidth(address), 190);
    EXPECT_GE(white.Right, address.size() > 40 ? 200 : textEnd);
    EXPECT_LE(white.Right, 228);
    EXPECT_GE(white.Bottom - white.Top, 8);
  }
}

TEST_F(OverlayRendererTest, AHiddenNodeHidesItsWholeSubtree) {
  overlay->SetSkin(nullptr);
  auto* menu = root.AddNewChild<TDummyCube>();
  auto* group = menu->AddNewChild<TDummyCube>();
  auto* form = AddComponent<TGuiForm>(*group, 20, 20, 100, 80, "Hidden");
  AddComponent<TGuiButton>(*form, 30, 50, 80, 25, "Go");
  AddComponent<TGuiLabel>(*form, 30, 80, 80, 25, "Label");
  AddText(*group, "HUD", 150, 20);

  for (TSceneNode* hidden : {static_cast<TSceneNode*>(menu), static_cast<TSceneNode*>(group)}) {
    hidden->Visible = false;
    EXPECT_EQ(Find(Render(), Ink).Count, 0);
    EXPECT_EQ(overlay->LastQuadCount(), 0);
    EXPECT_EQ(overlay->LastDrawCallCount(), 0);
    hidden->Visible = true;
  }
  // The form's own children go with it; its sibling stays.
  form->Visible = false;
  const TBox ink = Find(Render(), Ink);
  EXPECT_GT(ink.Count, 0);
  EXPECT_GE(ink.Left, 150);
}

TEST_F(OverlayRendererTest, LaterNodesInTheTreeLieOnTop) {
  overlay->SetSkin(nullptr);
  auto* red = AddComponent<TGuiForm>(root, 20, 20, 100, 100);
  red->DefaultColor = {1, 0, 0, 1};
  auto* green = AddComponent<TGuiForm>(root, 60, 60, 100, 100);
  green->DefaultColor = {0, 1, 0, 1};

  const uint8_t* overlap = nullptr;
  TPixels pixels = Render();
  overlap = pixels.At(90, 90);
  EXPECT_GT(overlap[1], overlap[0]);
  root.MoveChildTo(green, 0);
  pixels = Render();
  overlap = pixels.At(90, 90);
  EXPECT_GT(overlap[0], overlap[1]);
}

TEST_F(OverlayRendererTest, DrawingLeavesTheSceneRenderersStateAsItWas) {
  AddText(root, "Velmora", 10, 10);
  // What the scene renderer might leave behind.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // Drawn filled even after a wireframe scene.
  EXPECT_GT(Find(Render(), White).Count, 20);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint mode[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(mode[0], GL_LINE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A main menu over a HUD line, as the game shows them: the HUD's text, the form's plain
// centre, and everything on the form take a draw call each, and drawing again gives the same
// picture. With VELMORA_OVERLAY_SCREENSHOT=<file.png> the picture is kept for a look.
TEST_F(OverlayRendererTest, AMenuOverTheHudTakesThreeDrawCalls) {
  const TPicture skin = GuiSkin();
  overlay->SetSkin(&skin);
  AddText(root, "59.9 FPS - 1234", 4, 4);
  auto* form = AddComponent<TGuiForm>(root, 60, 40, 200, 175, "Velmora");
  AddComponent<TGuiButton>(*form, 80, 72, 160, 25, "Start race");
  AddComponent<TGuiButton>(*form, 80, 107, 160, 25, "Join a game")->Focused = true;
  AddComponent<TGuiButton>(*form, 80, 142, 160, 25, "Quit");
  AddComponent<TGuiLabel>(*form, 80, 180, 160, 20, "Player: Anna");

  const TPixels first = Render({0.25f, 0.45f, 0.3f, 1});
  EXPECT_EQ(overlay->LastDrawCallCount(), 3);
  // The form's centre filled with its backing at once, 8 parts for the backing's ring and 8
  // for the frame's, 9 for each button's frame, one quad per glyph.
  int glyphs = 0;
  for (const char* text : {"59.9 FPS - 1234", "Velmora", "Start race", "Join a game", "Quit", "Player: Anna"}) {
    glyphs += static_cast<int>(std::string(text).size() - std::count(text, text + std::string(text).size(), ' '));
  }
  EXPECT_EQ(overlay->LastQuadCount(), 1 + 8 + 8 + 3 * 9 + glyphs);
  const TPixels second = Render({0.25f, 0.45f, 0.3f, 1});
  EXPECT_EQ(first.Data, second.Data);

  if (const char* file = std::getenv("VELMORA_OVERLAY_SCREENSHOT")) {
    TPixels opaque = first;
    for (size_t i = 3; i < opaque.Data.size(); i += 4) opaque.Data[i] = 255;
    EXPECT_TRUE(opaque.SavePng(file)) << file;
  }
}

TEST(OverlayRendererWithoutFontTest, ReportsTheFontOnceAndStillDrawsFrames) {
  VELMORA_REQUIRE_GL();
  std::vector<std::string> errors;
  SetErrorHandler([&errors](const std::string& message) { errors.push_back(message); });
  const std::string missing = "/nonexistent/fonts/ComicNeue-Bold.otf";
  TOverlayRenderer overlay(missing);
  SetErrorHandler({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(missing), std::string::npos) << errors[0];
  EXPECT_FALSE(overlay.HasFont());
  EXPECT_EQ(overlay.TextWidth("Velmora"), 0);

  TDummyCube root;
  auto* form = root.AddNewChild<TGuiForm>();
  form->Left = 10;
  form->Top = 10;
  form->Caption = "Options";
  root.AddNewChild<THUDText>()->Text = "Velmora";
  const TOffscreenTarget target(kViewWidth, kViewHeight);
  target.Clear(kBlack);
  overlay.Draw(root, kViewWidth, kViewHeight);
  const TPixels pixels = target.Read();
  EXPECT_GT(Find(pixels, BlueTinted).Count, 0);
  EXPECT_EQ(Find(pixels, White).Count, 0);
}

}  // namespace
}  // namespace velmora
