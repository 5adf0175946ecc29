// Writes the default course, map1.dat: a closed circuit laid from its corners in driving
// order, the goal line on the first straight, and scenery scattered with a fixed seed so the
// file comes out the same every time.
//
// Usage: make_default_course OUTPUT_FILE
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "road_grid.h"

namespace {

using velmora::tools::road_distance;

constexpr int kRows = 22;
constexpr int kColumns = 22;

struct Cell {
  int row;
  int column;
};

// Corners of the circuit in driving order. The first straight runs along row 2 towards +Z;
// after it the road winds clockwise (as the file reads) through a chicane on the right, a
// hairpin pocket at the bottom and an S-bend on the left, back to where it started.
constexpr std::array kCorners = {
    Cell{2, 3},   Cell{2, 18},  Cell{8, 18},  Cell{8, 13},  Cell{12, 13}, Cell{12, 19},
    Cell{19, 19}, Cell{19, 10}, Cell{15, 10}, Cell{15, 6},  Cell{19, 6},  Cell{19, 2},
    Cell{10, 2},  Cell{10, 7},  Cell{6, 7},   Cell{6, 3},
};
constexpr Cell kGoalLine{2, 10};  // on the first straight, after a run-up for the grid

// The grid stands on the first straight behind the goal line ("!CARPOS L": cars at
// Z = goal - 100 and goal - 140, facing +Z, which is the driving direction there).
constexpr char kStartSide = 'L';

constexpr std::array kStartLights = {Cell{1, 10}, Cell{3, 10}};  // both sides of the goal line
constexpr Cell kFuelStation{4, 19};                               // beside the right-hand straight

constexpr unsigned kScenerySeed = 1729;

using Grid = std::array<std::string, kRows>;

void lay_road(Grid& grid) {
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    const Cell from = kCorners[i];
    const Cell to = kCorners[(i + 1) % kCorners.size()];
    if (from.row != to.row && from.column != to.column) {
      std::fprintf(stderr, "corner %zu to %zu is not a straight line\n", i, i + 1);
      std::exit(1);
    }
    // "-" runs along a grid row (along Z), "|" along a grid column (along X).
    const char tile = from.row == to.row ? '-' : '|';
    const int step_row = (to.row > from.row) - (to.row < from.row);
    const int step_column = (to.column > from.column) - (to.column < from.column);
    for (Cell at = from; at.row != to.row || at.column != to.column;
         at = {at.row + step_row, at.column + step_column}) {
      grid[static_cast<std::size_t>(at.row)][static_cast<std::size_t>(at.column)] = tile;
    }
  }
}

char& at(Grid& grid, const Cell cell) {
  return grid[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)];
}

// Buildings, apartment blocks and trees only where a car has at least one free tile beside
// the road; the start lights and the fuel station are meant to stand right at the road.
void place_scenery(Grid& grid) {
  for (const Cell post : kStartLights) at(grid, post) = 'T';
  at(grid, kFuelStation) = 'F';
  std::mt19937 random(kScenerySeed);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell cell{row, column};
      if (at(grid, cell) != ' ' || road_distance(grid, row, column) < 2) continue;
      const bool border = row == 0 || column == 0 || row == kRows - 1 || column == kColumns - 1;
      const unsigned roll = random() % 100;  // raw engine output: the same on every library
      if (border) {
        if (roll < 45) at(grid, cell) = 'P';  // a ragged tree line round the edge
      } else if (roll < 12) {
        at(grid, cell) = '*';
      } else if (roll < 20) {
        at(grid, cell) = 'K';
      } else if (roll < 34) {
        at(grid, cell) = 'P';
      }
    }
  }
}

int count(const Grid& grid, const char tile) {
  int found = 0;
  for (const std::string& line : grid) {
    for (const char c : line) found += c == tile ? 1 : 0;
  }
  return found;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  Grid grid;
  grid.fill(std::string(kColumns, ' '));
  lay_road(grid);
  place_scenery(grid);

  if (count(grid, '*') < 4 || count(grid, 'K') < 3 || count(grid, 'P') < 8) {
    std::fprintf(stderr, "too little scenery came out of seed %u\n", kScenerySeed);
    return 1;
  }

  std::ofstream out(argv[1], std::ios::binary);
  out << "# Velmora default course: \"Frostbite Loop\".\n"
         "# Grid row r, column c is a tile centred at X = r * 100, Z = c * 100.\n"
         "# - and | road, * building, K apartment block, P tree, F fuel station, T start lights.\n"
         "# Written by tools/make_default_course; check with tools/check_course.\n"
         "!NAME Frostbite Loop\n"
         "!LAPS 3\n"
         "!ROADHEIGHT 33\n";
  out << "!GOALLINE " << kGoalLine.column << ',' << kGoalLine.row << '\n';
  out << "!CARPOS " << kStartSide << '\n';
  // Waypoints at the corners from the goal line on: the straight between two of them is road
  // all the way, so a car heading for the next one stays on the track.
  const auto first_after_goal = 1;  // kCorners[1] ends the straight that holds the goal line
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    const Cell corner = kCorners[(first_after_goal + i) % kCorners.size()];
    out << "!WAYPOINT " << corner.column << ',' << corner.row << '\n';
  }
  for (const std::string& line : grid) {
    const std::size_t end = line.find_last_not_of(' ');
    if (end == std::string::npos) {
      // An empty line still counts as a grid row, but is too easy to lose in an editor.
      std::fprintf(stderr, "a grid row came out empty\n");
      return 1;
    }
    out << line.substr(0, end + 1) << '\n';
  }
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
