#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace velmora {

struct TCourseSummary;

// A course seen from above, as the renderer draws it over the view: the road tiles of the
// grid, the goal line, and dots for the cars. The game fills it; the renderer only reads it.
struct TCourseMapDot {
  glm::vec2 Cell{0.0f, 0.0f};  // grid cells: x the column, y the row (fractions between)
  glm::vec4 Colour{1.0f, 1.0f, 1.0f, 1.0f};
  bool Local = false;          // the player's own car: drawn larger
};

struct TCourseMapView {
  const TCourseSummary* Course = nullptr;  // null: no map
  uint64_t CourseVersion = 0;              // changes whenever the course does
  // The box the map fits into, in view pixels from the top-left corner; the grid keeps its
  // proportions inside it.
  float Left = 0.0f;
  float Top = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;
  std::vector<TCourseMapDot> Dots;
};

// Where a grid cell's corner lands in the box: cells are square, the grid centred.
struct TCourseMapScale {
  float Cell = 0.0f;     // pixels per grid cell
  glm::vec2 Origin{0.0f, 0.0f};  // pixels of cell (0, 0)'s top-left corner
};
TCourseMapScale FitCourseMap(const TCourseMapView& AView, int AColumns, int ARows);

}  // namespace velmora
