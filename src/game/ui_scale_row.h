#pragma once
#include <functional>

#include "common/ui_scale.h"

namespace velmora {

class TGuiButton;
class TGuiForm;

// The Options row for the size of text, forms and the HUD ("Text size: Auto", 100 % to
// 200 %). Each press steps the stored choice and tells OnChange, which the platform points at
// the layout of the view.
class TUiScaleRow {
 public:
  std::function<void(TUiScaleChoice)> OnChange;

  // Adds the row to the form, after whatever it holds now; `onClick` is what the row's click
  // does (the form's own way of stepping its focused row).
  void Create(TGuiForm& form, float width, float height, const std::function<void(TGuiButton*)>& onClick);
  // Whether `row` is this one; when it is, takes the next (step +1) or previous (-1) choice,
  // keeps it and tells OnChange.
  bool Change(const TGuiButton* row, int step);
  // Writes the caption from the settings as they are now.
  void Refresh();

 private:
  TGuiButton* FRow = nullptr;
};

}  // namespace velmora
