#include "render/course_map_batch.h"

#include <algorithm>
#include <glm/vec3.hpp>
#include <string>

#include "scene/course_map_view.h"
#include "render/quad_batch.h"
#include "world/course_summary.h"

namespace velmora {

namespace {

// Dark on the snow and on the menus' blue alike. The map is opaque and has no backing: a
// software rasteriser pays for every pixel it blends, and a backing was most of the cost.
const glm::vec4 kRoad{0.25f, 0.25f, 0.25f, 1.0f};
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kDotSize = 5.0f;      // pixels across a car's dot
constexpr float kLocalDotSize = 9.0f;  // pixels across the player's own
constexpr float kRingWidth = 1.5f;     // pixels of the ring round the player's dot

bool IsRoad(char tile) { return tile == '-' || tile == '|'; }

TRect Square(glm::vec2 centre, float size) {
  return {centre - glm::vec2(size / 2.0f), centre + glm::vec2(size / 2.0f)};
}

}  // namespace

void AddCourseMapQuads(const TCourseMapView& AView, TQuadBatch& ABatch) {
  if (!AView.Course) return;
  const std::vector<std::string>& grid = AView.Course->Grid;
  size_t columns = 0;
  for (const std::string& row : grid) columns = std::max(columns, row.size());
  // A course's cars and goal line may stand outside its rows; the map shows the rows.
  const int columnCount = static_cast<int>(std::min<size_t>(columns, 100000));
  const int rowCount = static_cast<int>(std::min<size_t>(grid.size(), 100000));
  const TCourseMapScale scale = FitCourseMap(AView, columnCount, rowCount);
  if (scale.Cell <= 0.0f) return;
  const auto corner = [&](float column, float row) { return scale.Origin + glm::vec2(column, row) * scale.Cell; };

  // Neighbouring road cells of a row are one quad: a long straight costs one.
  for (int r = 0; r < rowCount; ++r) {
    const std::string& row = grid[static_cast<size_t>(r)];
    for (size_t c = 0; c < row.size();) {
      if (!IsRoad(row[c])) {
        ++c;
        continue;
      }
      const size_t start = c;
      while (c < row.size() && IsRoad(row[c])) ++c;
      ABatch.AddSolidQuad({corner(static_cast<float>(start), static_cast<float>(r)),
                           corner(static_cast<float>(c), static_cast<float>(r + 1))},
                          kRoad);
    }
  }
  if (const std::optional<TCourseCell>& goal = AView.Course->GoalLine) {
    // The goal line's directive names column, then row.
    const auto column = static_cast<float>(goal->Column);
    const auto row = static_cast<float>(goal->Row);
    for (int i = 0; i < 4; ++i) {
      const float dx = static_cast<float>(i % 2) / 2.0f;
      const float dy = static_cast<float>(i / 2) / 2.0f;
      ABatch.AddSolidQuad({corner(column + dx, row + dy), corner(column + dx + 0.5f, row + dy + 0.5f)},
                          (i == 0 || i == 3) ? kBlack : kWhite);
    }
  }
  for (const TCourseMapDot& dot : AView.Dots) {
    const glm::vec2 centre = corner(dot.Cell.x, dot.Cell.y);
    if (dot.Local) {
      ABatch.AddSolidQuad(Square(centre, kLocalDotSize + 2.0f * kRingWidth), kWhite);
      ABatch.AddSolidQuad(Square(centre, kLocalDotSize), glm::vec4(glm::vec3(dot.Colour), 1.0f));
    } else {
      ABatch.AddSolidQuad(Square(centre, kDotSize), glm::vec4(glm::vec3(dot.Colour), 1.0f));
    }
  }
}

}  // namespace velmora
