// Writes the extra courses under data/courses/, each built to try the computer drivers on a
// kind of road map1.dat lacks: a hairpin, a long straight into a chicane, and a narrow figure
// of eight that crosses itself. Roads are laid from their corners in driving order; scenery
// is scattered with a fixed seed, so the files come out the same every time.
//
// Usage: make_race_courses OUTPUT_FOLDER
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "road_grid.h"

namespace {

using velmora::tools::road_distance;

struct Cell {
  int row;
  int column;
};

struct CourseDesign {
  const char* file;
  const char* title;
  int rows;
  int columns;
  std::vector<Cell> corners;  // in driving order; the goal line lies between the first two
  Cell goal;
  char start_side;            // !CARPOS: 'L' faces +Z, 'R' faces -Z
  std::vector<Cell> start_lights;
  int min_tree_distance;      // tiles from the road a tree may stand: 1 leaves no verge
  unsigned seed;
};

using Grid = std::vector<std::string>;

char& at(Grid& grid, const Cell cell) {
  return grid[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)];
}

bool lay_road(Grid& grid, const std::vector<Cell>& corners) {
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Cell from = corners[i];
    const Cell to = corners[(i + 1) % corners.size()];
    if (from.row != to.row && from.column != to.column) {
      std::fprintf(stderr, "corner %zu to %zu is not a straight line\n", i, i + 1);
      return false;
    }
    // "-" runs along a grid row (along Z), "|" along a grid column (along X); where the road
    // crosses itself the tile laid last stays, which is road either way.
    const char tile = from.row == to.row ? '-' : '|';
    const int step_row = (to.row > from.row) - (to.row < from.row);
    const int step_column = (to.column > from.column) - (to.column < from.column);
    for (Cell cell = from; cell.row != to.row || cell.column != to.column;
         cell = {cell.row + step_row, cell.column + step_column}) {
      at(grid, cell) = tile;
    }
  }
  return true;
}

void place_scenery(Grid& grid, const CourseDesign& design) {
  for (const Cell post : design.start_lights) at(grid, post) = 'T';
  std::mt19937 random(design.seed);
  for (int row = 0; row < design.rows; ++row) {
    for (int column = 0; column < design.columns; ++column) {
      const Cell cell{row, column};
      const unsigned roll = random() % 100;  // raw engine output: the same on every library
      if (at(grid, cell) != ' ') continue;
      const int distance = road_distance(grid, row, column);
      const bool border = row == 0 || column == 0 || row == design.rows - 1 || column == design.columns - 1;
      if (distance >= 2 && border) {
        if (roll < 45) at(grid, cell) = 'P';
      } else if (distance >= 2 && roll < 10) {
        at(grid, cell) = '*';
      } else if (distance >= 2 && roll < 16) {
        at(grid, cell) = 'K';
      } else if (distance >= design.min_tree_distance && roll < 30) {
        at(grid, cell) = 'P';
      }
    }
    // A blank line would be skipped by the loader and shift every row after it.
    if (grid[static_cast<std::size_t>(row)].find_first_not_of(' ') == std::string::npos) {
      grid[static_cast<std::size_t>(row)][0] = 'P';
    }
  }
}

bool write_course(const std::string& folder, const CourseDesign& design) {
  Grid grid(static_cast<std::size_t>(design.rows), std::string(static_cast<std::size_t>(design.columns), ' '));
  if (!lay_road(grid, design.corners)) return false;
  place_scenery(grid, design);

  const std::string path = folder + "/" + design.file;
  std::ofstream out(path, std::ios::binary);
  out << "# Velmora course: \"" << design.title << "\".\n"
      << "# Grid row r, column c is a tile centred at X = r * 100, Z = c * 100.\n"
         "# - and | road, * building, K apartment block, P tree, T start lights.\n"
         "# Written by tools/make_race_courses; check with tools/check_course.\n"
      << "!NAME " << design.title << "\n"
      << "!LAPS 3\n"
         "!ROADHEIGHT 33\n";
  out << "!GOALLINE " << design.goal.column << ',' << design.goal.row << '\n';
  out << "!CARPOS " << design.start_side << '\n';
  // Waypoints at every corner from the one after the goal line on, so the road between two
  // of them is straight and a car heading for the next one stays on it.
  for (std::size_t i = 0; i < design.corners.size(); ++i) {
    const Cell corner = design.corners[(1 + i) % design.corners.size()];
    out << "!WAYPOINT " << corner.column << ',' << corner.row << '\n';
  }
  for (const std::string& line : grid) out << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::vector<CourseDesign> designs = {
      // Two long runs joined by hairpins only two tiles apart, and a wider U between them.
      {"hairpin.dat", "Paperclip", 13, 19,
       {{2, 2}, {2, 16}, {4, 16}, {4, 6}, {8, 6}, {8, 16}, {10, 16}, {10, 2}},
       {2, 6}, 'L', {{1, 6}, {3, 6}}, 2, 4111},
      // Fifteen tiles flat out, then a left-right jog two rows over and back.
      {"chicane.dat", "Long Straight", 15, 31,
       {{2, 2}, {2, 20}, {4, 20}, {4, 23}, {2, 23}, {2, 28}, {12, 28}, {12, 2}},
       {2, 5}, 'L', {{1, 5}, {3, 5}}, 2, 5237},
      // Two small loops through one crossing tile, trees right at the road's edge.
      {"figure_eight.dat", "Figure of Eight", 13, 15,
       {{6, 2}, {6, 12}, {2, 12}, {2, 7}, {10, 7}, {10, 2}},
       {6, 5}, 'L', {{5, 5}, {7, 5}}, 1, 8808},
  };
  for (const CourseDesign& design : designs) {
    if (!write_course(argv[1], design)) return 1;
  }
  return 0;
}
