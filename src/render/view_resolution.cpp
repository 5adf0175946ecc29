/*
 * Frame times reach the automatic scale only while Auto is chosen; a scale of none means drawing
 * without a reduced target.
 */
#include "render/view_resolution.h"

namespace velmora {

void TViewResolution::Choose(const TResolutionChoice choice) {
  FChoice = choice;
  // Choosing Auto again also discards the scale reached so far.
  FAuto = {};
}

void TViewResolution::FrameShown(const double frameSeconds, const double budgetSeconds) {
  if (FChoice == TResolutionChoice::Auto) FAuto = NextAutoScale(FAuto, frameSeconds, budgetSeconds);
}

std::optional<float> TViewResolution::ViewScale() const {
  if (FChoice == TResolutionChoice::Auto) {
    if (FAuto.Scale() >= kFullViewScale) return std::nullopt;
    return FAuto.Scale();
  }
  return FixedViewScale(FChoice);
}

}  // namespace velmora
