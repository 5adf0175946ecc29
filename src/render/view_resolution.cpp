#include "render/view_resolution.h"

namespace velmora {

void TViewResolution::Choose(const TResolutionChoice choice) {
  FChoice = choice;
  FAuto = {};
}

void TViewResolution::FrameShown(const double frameSeconds, const double budgetSeconds) {
  if (FChoice == TResolutionChoice::Auto) FAuto = NextAutoScale(FAuto, frameSeconds, budgetSeconds);
}

std::optional<float> TViewResolution::ViewScale() const {
  if (FChoice == TResolutionChoice::Auto) return FAuto.Scale();
  return FixedViewScale(FChoice);
}

}  // namespace velmora
