/*
 * Turns key bindings into rows of text and shows them in a two-column form with one button.
 * RaceKeyHelp makes the rows; Fill writes them into two labels and sizes the form around them, so
 * a second Fill replaces the earlier rows. The replay line and the countdown text are plain
 * strings that touch no form.
 */
#include "game/help_form.h"

#include "game/form_controls.h"
#include "scene/gui.h"

namespace velmora {

namespace {
// Pixels.
constexpr float kHelpWidth = 460.0f;
constexpr float kHelpPadding = 15.0f;
constexpr float kHelpTitle = 22.0f;
constexpr float kHelpLineHeight = 18.0f;  // the menu font's line
constexpr float kKeysWidth = 150.0f;
constexpr float kButtonWidth = 100.0f;
constexpr float kButtonHeight = 25.0f;
}  // namespace

std::vector<THelpLine> RaceKeyHelp(const TControlBindings& ABindings) {
  // The empty check comes first because front() on an empty vector is undefined.
  const auto key = [&ABindings](TControlAction action) -> std::string {
    const std::vector<std::string>& inputs = ABindings.Inputs(TControlDevice::Keyboard, action);
    return inputs.empty() ? "none" : inputs.front();
  };
  const auto pair = [&key](TControlAction first, TControlAction second) {
    return key(first) + " / " + key(second);
  };
  return {
      {pair(TControlAction::Accelerate, TControlAction::Brake), "accelerate / brake, reverse"},
      {pair(TControlAction::SteerLeft, TControlAction::SteerRight), "steer"},
      {key(TControlAction::Menu), "menu (and back)"},
      {"F1", "this help"},
      {key(TControlAction::Restart), "restart the race"},
      {key(TControlAction::Pause), "pause / go on"},
      {key(TControlAction::Standings) + " (hold)", "standings"},
      {key(TControlAction::Chat), "say something (net game)"},
      {key(TControlAction::Map), "course map"},
      {key(TControlAction::Camera), "next camera view"},
      {"D / N", "day / night"},
      {"L", "lens flare on / off"},
      {"Y", "twinkling stars on / off"},
      {"W", "ground as wireframe"},
      {"+ / -", "see farther / nearer"},
      {"* / /", "coarser / finer far ground"},
      {"8 / 9", "less / more near ground"},
      {key(TControlAction::FullScreen), "full screen"},
  };
}

std::string ReplayKeyHelpLine() {
  return "Space: pause   Left/Right: 5 s   Up/Down: speed   , .: frame   Tab [ ]: car   Escape: back";
}

std::string SelectCarCountdownText(const std::string& ABody, uint32_t AMsLeft) {
  // Rounds up without adding 999 first, which could overflow near the top of the range: 3001 ms
  // gives 3 + 1 = 4, 3000 ms gives 3. Zero is shown as 1 below.
  const uint32_t seconds = AMsLeft / 1000 + (AMsLeft % 1000 != 0 ? 1 : 0);
  return ABody + " chosen for you in " + std::to_string(seconds == 0 ? 1 : seconds) + " s";
}

THelpForm::THelpForm(TSceneNode& AParent, std::function<void()> ABack) {
  FForm = MakeForm(AParent, "Help", kHelpWidth, 100.0f);
  FForm->Visible = false;
  const float left = kDesignLeft + kHelpPadding;
  const float top = kDesignTop + kHelpTitle + kHelpPadding;
  FKeys = MakeLabel(*FForm, "", left, top, kKeysWidth, kHelpLineHeight);
  FDoes = MakeLabel(*FForm, "", left + kKeysWidth, top, kHelpWidth - kKeysWidth - 2 * kHelpPadding, kHelpLineHeight);
  FKeys->DefaultColor = {1.0f, 1.0f, 1.0f, 1.0f};
  // Centred: 460 / 2 - 100 / 2 = 180 pixels from the left edge. This top is provisional; Fill
  // moves the button.
  FBack = MakeButton(*FForm, "Back", kDesignLeft + kHelpWidth / 2 - kButtonWidth / 2, top, kButtonWidth, kButtonHeight,
                     std::move(ABack));
  // Comes last, since Fill writes to both labels and the button. The default bindings give the
  // form rows and a real height in place of the 100 above.
  Fill(RaceKeyHelp(TControlBindings::Defaults(0)));
}

void THelpForm::Fill(const std::vector<THelpLine>& ALines) {
  std::string keys;
  std::string does;
  for (const THelpLine& line : ALines) {
    // One newline per row in both strings keeps a key level with its description.
    keys += line.Keys + "\n";
    does += line.Does + "\n";
  }
  FKeys->Caption = keys;
  FDoes->Caption = does;
  const float lines = static_cast<float>(ALines.size());
  FKeys->Height = FDoes->Height = lines * kHelpLineHeight;
  // The button under the rows, wherever the layout has put the form.
  FBack->Top = FKeys->Top + FKeys->Height + kHelpPadding;
  // Control tops share the form's coordinates, so its own top is subtracted. 18 rows starting 37
  // pixels down give 37 + 324 + 15 + 25 + 15 = 416.
  FForm->Height = FBack->Top + kButtonHeight + kHelpPadding - FForm->Top;
}

}  // namespace velmora
