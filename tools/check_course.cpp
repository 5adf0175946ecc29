// Checks that a course file can be raced: the goal line comes first among the waypoints, a
// car can get round the lap chain (the way the computer drivers find round it: road where it
// leads, open ground where it does not; a waypoint beside the road or a leg off it is a
// warning), and the first cars of the starting grid stand on road facing along it.
//
// It also warns of road that lies under the game's terrain (the snow would cover it).
//
// Usage: check_course COURSE_FILE [HEIGHTMAP]   (default: the game's terrain2.bmp)
// Prints what is wrong and exits with 1, or prints any warnings and a one-line summary and
// exits with 0.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "course_file.h"
#include "drivers/road_grid.h"
#include "scene/bitmap_height_data.h"
#include "scene/terrain_renderer.h"

namespace {

using velmora::tools::Course;
using velmora::tools::CourseWaypoint;
using velmora::tools::StartSide;

constexpr int kCheckedCars = 4;       // the grid must hold at least this many cars on road
constexpr double kCarHalfWidth = 2.0;   // world units
constexpr double kCarHalfLength = 4.0;  // world units
constexpr double kLookAhead = 100.0;    // world units: one tile in front must be road too

struct StartPlace {
  double x = 0.0;
  double z = 0.0;
  double heading_x = 0.0;  // unit vector the car faces
  double heading_z = 0.0;
};

// The game's starting grid: two columns of cars behind (or beside) the goal line.
StartPlace start_place(const CourseWaypoint& goal, const StartSide side, const int car) {
  const double goal_x = goal.row * velmora::tools::kTileSpacing;
  const double goal_z = goal.column * velmora::tools::kTileSpacing;
  const double stagger = 40.0 * (car % 2);  // world units between the two columns
  const double step = 10.0 * car;           // world units between successive cars
  switch (side) {
    case StartSide::Behind:
      return {goal_x - 100.0 - stagger, goal_z + step, 1.0, 0.0};
    case StartSide::Left:
      return {goal_x - step, goal_z - 100.0 - stagger, 0.0, 1.0};
    case StartSide::Right:
      return {goal_x + step, goal_z + 100.0 + stagger, 0.0, -1.0};
    case StartSide::Ahead:
      break;
  }
  return {goal_x + 100.0 + stagger, goal_z - step, 1.0, 0.0};
}

std::string describe(const CourseWaypoint& waypoint) {
  return std::string(waypoint.goal_line ? "goal line" : "waypoint") + " " +
         std::to_string(waypoint.column) + "," + std::to_string(waypoint.row) + " (line " +
         std::to_string(waypoint.line_number) + ")";
}

// The course's tiles as the computer drivers' route reads them.
velmora::TCourseTiles course_tiles(const Course& course) {
  velmora::TCourseTiles tiles;
  tiles.Height = course.rows();
  tiles.Width = course.columns();
  for (const std::string& line : course.grid) {
    tiles.Tiles += line;
    tiles.Tiles.append(static_cast<std::size_t>(tiles.Width) - line.size(), ' ');
  }
  for (const CourseWaypoint& waypoint : course.waypoints) tiles.Chain.push_back({waypoint.row, waypoint.column});
  return tiles;
}

std::vector<std::string> check_waypoints(const Course& course) {
  std::vector<std::string> errors;
  const std::vector<CourseWaypoint>& waypoints = course.waypoints;
  if (waypoints.empty()) return {"no !GOALLINE and no !WAYPOINT: nothing to race around"};
  if (!waypoints.front().goal_line) {
    errors.push_back("the first waypoint directive must be !GOALLINE, but it is " + describe(waypoints.front()));
  }
  int goal_lines = 0;
  for (const CourseWaypoint& waypoint : waypoints) goal_lines += waypoint.goal_line ? 1 : 0;
  if (goal_lines != 1) errors.push_back("expected exactly one !GOALLINE, found " + std::to_string(goal_lines));
  if (waypoints.size() < 2) errors.push_back("a lap needs at least one !WAYPOINT after the goal line");
  return errors;
}

std::vector<std::string> check_start_grid(const Course& course) {
  std::vector<std::string> errors;
  if (course.start_side_before_goal_line) {
    errors.push_back("!CARPOS must come after !GOALLINE");
  }
  const CourseWaypoint* goal = nullptr;
  for (const CourseWaypoint& waypoint : course.waypoints) {
    if (waypoint.goal_line) goal = &waypoint;
  }
  if (goal == nullptr) return errors;
  for (int car = 0; car < kCheckedCars; ++car) {
    const StartPlace place = start_place(*goal, course.start_side, car);
    // Corners of the car's footprint, then a point one tile ahead of it.
    const double across_x = place.heading_z;
    const double across_z = -place.heading_x;
    bool on_road = true;
    for (const double along : {-kCarHalfLength, kCarHalfLength}) {
      for (const double across : {-kCarHalfWidth, kCarHalfWidth}) {
        on_road = on_road && velmora::tools::on_road(course, place.x + along * place.heading_x + across * across_x,
                                                     place.z + along * place.heading_z + across * across_z);
      }
    }
    const std::string which = "car " + std::to_string(car) + " of the starting grid at X=" +
                              std::to_string(static_cast<int>(place.x)) +
                              " Z=" + std::to_string(static_cast<int>(place.z));
    if (!on_road) {
      errors.push_back(which + " is not on road; try another !CARPOS");
    } else if (!velmora::tools::on_road(course, place.x + kLookAhead * place.heading_x,
                                        place.z + kLookAhead * place.heading_z)) {
      errors.push_back(which + " faces off the road; try another !CARPOS");
    }
  }
  return errors;
}

// The runs of grid rows whose road the terrain covers, and the road height that would lift
// all of it clear, in words for the course's author.
std::vector<std::string> check_buried_road(const Course& course, const velmora::ITerrainHeight& terrain) {
  constexpr double kClearance = 1.0;  // world units of road above the highest ground it must clear
  const double half = velmora::tools::kRoadTileSize / 2.0;
  std::vector<std::string> warnings;
  double highest = -1e300;
  int first = -1;
  int last = -1;
  const auto flush = [&] {
    if (first < 0) return;
    const std::string rows = first == last ? "row " + std::to_string(first)
                                           : "rows " + std::to_string(first) + "\u2013" + std::to_string(last);
    warnings.push_back("the road at " + rows + " lies under the terrain: raise !ROADHEIGHT to " +
                       std::to_string(static_cast<long long>(std::ceil(highest + kClearance))));
    first = last = -1;
    highest = -1e300;
  };
  for (int row = 0; row < course.rows(); ++row) {
    double rowHighest = -1e300;
    const std::string& line = course.grid[static_cast<std::size_t>(row)];
    for (int column = 0; column < static_cast<int>(line.size()); ++column) {
      if (!velmora::tools::is_road(line[static_cast<std::size_t>(column)])) continue;
      const double x = row * velmora::tools::kTileSpacing;
      const double z = column * velmora::tools::kTileSpacing;
      for (const double dx : {-half, 0.0, half}) {
        for (const double dz : {-half, 0.0, half}) {
          const glm::vec3 at(static_cast<float>(x + dx), 0.0f, static_cast<float>(z + dz));
          rowHighest = std::max(rowHighest, static_cast<double>(terrain.InterpolatedHeight(at)));
        }
      }
    }
    if (rowHighest > course.road_height) {
      if (first < 0) first = row;
      last = row;
      highest = std::max(highest, rowHighest);
    } else {
      flush();
    }
  }
  flush();
  return warnings;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s COURSE_FILE [HEIGHTMAP]\n", argv[0]);
    return 2;
  }
  const std::optional<Course> course = velmora::tools::read_course_file(argv[1]);
  if (!course) {
    std::fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 1;
  }
  std::vector<std::string> errors = course->problems;
  if (course->grid.empty()) errors.push_back("the course has no grid rows");
  for (std::vector<std::string> found : {check_waypoints(*course), check_start_grid(*course)}) {
    errors.insert(errors.end(), found.begin(), found.end());
  }
  // The way the computer drivers take: the game refuses them a course no car can get round,
  // and races one with a waypoint beside the road, or a leg over open ground, with a warning.
  const velmora::TCourseTiles tiles = course_tiles(*course);
  const velmora::TRouteVerdict verdict = velmora::CheckCourseRoute(tiles);
  if (errors.empty() && !verdict.Refusal.empty()) errors.push_back("computer drivers cannot race it: " + verdict.Refusal);
  for (const std::string& error : errors) std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
  if (!errors.empty()) return 1;
  std::vector<std::string> warnings = verdict.Warnings;
  try {
    // The game's own hills, placed as the game places them.
    const velmora::TBitmapHeightData heights(argc == 3 ? argv[2] : VELMORA_DATA_DIR "/terrain2.bmp");
    velmora::TTerrainRenderer terrain;
    terrain.HeightDataSource = const_cast<velmora::TBitmapHeightData*>(&heights);
    for (std::string& warning : check_buried_road(*course, terrain)) warnings.push_back(std::move(warning));
  } catch (const std::exception& e) {
    warnings.push_back(std::string("cannot tell whether the terrain covers the road: ") + e.what());
  }
  for (const std::string& warning : warnings) std::printf("%s: warning: %s\n", argv[1], warning.c_str());
  const velmora::TLapRoute lap = velmora::LapRoute(velmora::TRoadGrid::FromTiles(tiles), tiles.Chain,
                                                   velmora::kRacingLineClearance, velmora::GoalPassedAlongX(tiles));
  double length = 0;
  for (std::size_t i = 0; i < lap.Points.size(); ++i) {
    const glm::vec2 d = lap.Points[(i + 1) % lap.Points.size()] - lap.Points[i];
    length += std::sqrt(static_cast<double>(d.x * d.x + d.y * d.y));
  }
  std::printf("%s: OK, %d x %d tiles, %zu waypoints including the goal line, %d laps, racing line %.0f units "
              "through %zu points\n",
              argv[1], course->rows(), course->columns(), course->waypoints.size(), course->laps, length,
              lap.Points.size());
  return 0;
}
