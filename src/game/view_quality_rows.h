#pragma once
#include <functional>

#include "common/view_quality_settings.h"

namespace velmora {

class TGuiButton;
class TGuiForm;

// The Options rows for the 3D view's cost: "Resolution" (Auto, 100 %, 75 %, 50 %) and
// "Detail" (High, Medium, Low). Each press steps the stored choice and tells OnChange, which
// the platform points at the renderer.
class TViewQualityRows {
 public:
  // Called with the stored choices after each change.
  std::function<void(const TViewQuality&)> OnChange;

  // Adds both rows to the form, after whatever it holds now; `onClick` is what a row's click
  // does (the form's own way of stepping its focused row).
  void Create(TGuiForm& form, float width, float height, const std::function<void(TGuiButton*)>& onClick);
  // Whether `row` is one of these; when it is, takes its next (step +1) or previous (-1)
  // choice, keeps it and tells OnChange.
  bool Change(const TGuiButton* row, int step);
  // Writes the captions from the settings as they are now.
  void Refresh();

 private:
  TGuiButton* FResolution = nullptr;
  TGuiButton* FDetail = nullptr;
};

// The captions, e.g. "Resolution: 75 %", "Detail: Medium".
const char* ResolutionCaption(TResolutionChoice choice);
const char* DetailCaption(TDetailLevel level);

}  // namespace velmora
