/*
 * Keeps one button's caption in step with the stored text size, which is read from the settings
 * each time and not held here.
 */
#include "game/ui_scale_row.h"

#include "game/form_controls.h"
#include "scene/gui.h"

namespace velmora {

void TUiScaleRow::Create(TGuiForm& form, const float width, const float height,
                         const std::function<void(TGuiButton*)>& onClick) {
  FRow = MakeButton(form, "", kDesignLeft, kDesignTop, width, height, {});
  TGuiButton* const self = FRow;
  FRow->OnButtonClick = [onClick, self] { onClick(self); };
  Refresh();
}

bool TUiScaleRow::Change(const TGuiButton* row, const int step) {
  // Before Create FRow is null too, so a null row would match it without the first test.
  if (!row || row != FRow) return false;
  const TUiScaleChoice choice = SteppedUiScale(ReadUiScaleChoice(), step);
  WriteUiScaleChoice(choice);
  Refresh();
  if (OnChange) OnChange(choice);
  return true;
}

void TUiScaleRow::Refresh() {
  if (FRow) FRow->Caption = UiScaleCaption(ReadUiScaleChoice());
}

}  // namespace velmora
