#pragma once
#include <optional>

#include "common/view_quality_settings.h"
#include "render/resolution_scale.h"

namespace velmora {

// The player's Resolution choice turned into the scale the renderer draws the 3D view at:
// fixed for 100 %, 75 % and 50 %, and for Auto whatever NextAutoScale makes of the frames.
class TViewResolution {
 public:
  // A new choice starts Auto afresh, at full resolution.
  void Choose(TResolutionChoice choice);
  TResolutionChoice Choice() const { return FChoice; }
  // One frame drawn and shown in frameSeconds, against a budget of budgetSeconds.
  void FrameShown(double frameSeconds, double budgetSeconds);
  // What TSceneRenderer::SetViewScale takes: none draws straight into the window, as 100 %
  // and Auto at full scale do. Copying a full-sized view up costs a software rasteriser about
  // a millisecond a frame, and its first copy compiles a program, which would hold back the
  // first frame; the picture is the same either way.
  std::optional<float> ViewScale() const;

 private:
  TResolutionChoice FChoice = TResolutionChoice::Auto;
  TAutoScale FAuto;
};

}  // namespace velmora
