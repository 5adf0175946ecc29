/*
 * Scales a course grid to the largest square cells that fit its box.
 */
#include "scene/course_map_view.h"

#include <algorithm>

namespace velmora {

TCourseMapScale FitCourseMap(const TCourseMapView& AView, int AColumns, int ARows) {
  TCourseMapScale scale;
  // An empty grid or box yields Cell 0, before any division by zero.
  if (AColumns <= 0 || ARows <= 0 || AView.Width <= 0.0f || AView.Height <= 0.0f) return scale;
  scale.Cell = std::min(AView.Width / static_cast<float>(AColumns), AView.Height / static_cast<float>(ARows));
  // For 10 by 5 cells in a 200 by 200 box, Cell is min(20, 40) = 20, so Origin is Left + 0, Top +
  // 50.
  scale.Origin = {AView.Left + (AView.Width - scale.Cell * static_cast<float>(AColumns)) / 2.0f,
                  AView.Top + (AView.Height - scale.Cell * static_cast<float>(ARows)) / 2.0f};
  return scale;
}

}  // namespace velmora
