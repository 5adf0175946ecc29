#pragma once
#include <optional>
#include <string>

namespace velmora {

// How large text, forms, menus and the HUD are drawn, kept in [video] of settings.ini as
// ui_scale=auto|100|125|150|200. The 3D view is not touched by it.
//
// Auto follows the window: the forms are laid out for a 758 pixel tall window, and a taller
// one shows them as much larger, in quarter steps so text stays as sharp as it can. A window
// smaller than that keeps the pixel size (shrunk text is unreadable before it is small).
enum class TUiScaleChoice { Auto, Percent100, Percent125, Percent150, Percent200 };

std::string UiScaleSettingText(TUiScaleChoice choice);
std::optional<TUiScaleChoice> UiScaleChoiceOf(const std::string& text);
// The Options row's caption, e.g. "Text size: Auto", "Text size: 150 %".
std::string UiScaleCaption(TUiScaleChoice choice);
// The next (step +1) or previous (-1) choice, wrapping.
TUiScaleChoice SteppedUiScale(TUiScaleChoice choice, int step);

// The stored choice, the default (Auto) written first when missing; anything else reads as Auto.
TUiScaleChoice ReadUiScaleChoice();
void WriteUiScaleChoice(TUiScaleChoice choice);

// The factor from layout pixels to the drawable's pixels for a drawable of this size (pixels).
// Never below 1, and never so large that the layout's own window (631 × 758) no longer fits,
// so a fixed choice on a small window is lowered until the forms fit rather than cut off.
float UiScaleFor(TUiScaleChoice choice, int drawableWidth, int drawableHeight);

// The size a drawable side has in layout pixels at `scale` (rounded down, at least 1).
int LayoutSide(int drawablePixels, float scale);

}  // namespace velmora
