// Reading a course file into the world: the grid of tiles, and the directives that set the
// road height, the lap chain, the starting grid and the number of laps.
#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/random.h"
#include "world/course_summary.h"
#include "world/course_values.h"
#include "world/race_world.h"
#include "world/scenery.h"
#include "world/waypoint.h"

namespace velmora {

namespace {

constexpr float kTileSpacing = 100.0f;  // units between the centres of neighbouring grid cells
constexpr int kMaxApartmentFloors = 4;       // extra storeys a block may get on top of its first

// The bytes of the file, or a runtime_error naming it.
std::string ReadCourseFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw std::runtime_error("Cannot open the course file " + fileName);
  // Read through the stream, not its buffer, so a read error (a folder, a failing disk) shows
  // up as a bad stream instead of an early end of file.
  std::string bytes;
  char chunk[64 * 1024];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(file.gcount()));
    if (bytes.size() > kMaxCourseFileBytes) {
      throw std::runtime_error("The course file " + fileName + " is larger than " +
                               std::to_string(kMaxCourseFileBytes / 1024) + " KiB; it is not loaded");
    }
  }
  if (file.bad()) throw std::runtime_error("Cannot read the course file " + fileName);
  return bytes;
}

}  // namespace

void TGLCarGameWorld::LoadMap(const std::string& AFileName) {
  // A file that cannot be read leaves the world as empty as a refused one does.
  Clear();
  FLastWaypointIndex = -1;
  LoadMapFromBytes(ReadCourseFile(AFileName), AFileName);
}

void TGLCarGameWorld::LoadMapFromBytes(std::string_view ABytes, const std::string& AFileName) {
  Clear();
  // Waypoint indices count from the start again, so they match chain positions in a world
  // that loaded a course before.
  FLastWaypointIndex = -1;
  if (ABytes.size() > kMaxCourseFileBytes) {
    throw std::runtime_error("The course file " + AFileName + " is larger than " +
                             std::to_string(kMaxCourseFileBytes / 1024) + " KiB; it is not loaded");
  }
  const std::vector<std::string_view> lines = SplitCourseLines(ABytes);
  if (CountCourseObjects(lines) > kMaxCourseObjects) {
    throw std::runtime_error("The course file " + AFileName + " holds more than " +
                             std::to_string(kMaxCourseObjects) + " tiles and waypoints; it is not loaded");
  }

  int row = 0;
  std::vector<std::string_view> gridRows;
  for (const std::string_view line : lines) {
    if (line.front() == '#') continue;
    if (line.front() != '!') {
      gridRows.push_back(line);
      // Every character is a column, including those that place nothing.
      const size_t columns = std::min<size_t>(line.size(), INT_MAX);
      for (size_t column = 0; column < columns; ++column) {
        PlaceTile(line[column], static_cast<int>(column), row);
      }
      row += 1;
      continue;
    }

    // A name may hold any word, so its line carries nothing else.
    if (CourseNameDirective(line)) continue;
    // One directive line may carry several keywords; each is looked for anywhere in it.
    constexpr std::string_view kRoadHeight = "ROADHEIGHT";
    constexpr std::string_view kWaypoint = "WAYPOINT";
    constexpr std::string_view kGoalLine = "GOALLINE";
    constexpr std::string_view kCarPos = "CARPOS";
    constexpr std::string_view kLaps = "LAPS";

    if (const size_t at = line.find(kRoadHeight); at != std::string_view::npos) {
      const std::string_view value = CourseDirectiveValue(line, at, kRoadHeight).substr(0, kRoadHeightChars);
      RoadHeight = ParseCourseDecimal(value).value_or(kCourseDefaultRoadHeight);
    }
    if (const size_t at = line.find(kWaypoint); at != std::string_view::npos) {
      AddWaypointDirective(CourseDirectiveValue(line, at, kWaypoint), false);
    } else if (const size_t goalAt = line.find(kGoalLine); goalAt != std::string_view::npos) {
      AddWaypointDirective(CourseDirectiveValue(line, goalAt, kGoalLine), true);
    }
    if (const size_t at = line.find(kCarPos); at != std::string_view::npos) {
      if (TGameWayPoint* goal = GoalLine()) goal->GridSide = ParseGridSide(CourseDirectiveValue(line, at, kCarPos));
    }
    if (const size_t at = line.find(kLaps); at != std::string_view::npos) {
      NumOfLaps = ParseCourseInteger(CourseDirectiveValue(line, at, kLaps)).value_or(kCourseDefaultLaps);
    }
  }
  // The gate is built across a road along Z; on a road along X it would stand in the road.
  if (TGameWayPoint* goal = GoalLine()) {
    const glm::vec3 at = goal->Root().Position();
    const double goalRow = std::round(static_cast<double>(at.x) / kTileSpacing);
    const double goalColumn = std::round(static_cast<double>(at.z) / kTileSpacing);
    if (goalRow >= 0 && goalColumn >= 0 && goalRow < static_cast<double>(gridRows.size())) {
      const std::string_view goalLine = gridRows[static_cast<size_t>(goalRow)];
      if (goalColumn < static_cast<double>(goalLine.size()) && goalLine[static_cast<size_t>(goalColumn)] == '|') {
        goal->SetAcrossRoadAlongX(true);
      }
    }
  }
}

void TGLCarGameWorld::AddWaypointDirective(std::string_view AValue, bool AGoalLine) {
  const std::optional<TCourseCell> cell = ParseCourseCell(AValue);
  if (!cell) return;
  auto waypoint = std::make_unique<TGameWayPoint>(this);
  // Computed in float: a cell number from the file may be anything an int holds.
  waypoint->GetPosition().SetZ(static_cast<float>(cell->Column) * kTileSpacing);
  waypoint->GetPosition().SetX(static_cast<float>(cell->Row) * kTileSpacing);
  waypoint->FollowGround(-1);
  FLastWaypointIndex += 1;
  waypoint->Index = FLastWaypointIndex;
  waypoint->SetGoalLine(AGoalLine);
  AddObject(std::move(waypoint));
}

void TGLCarGameWorld::PlaceTile(char ATile, int AColumn, int ARow) {
  std::unique_ptr<TGameObject> tile;
  switch (ATile) {
    case 'K': PlaceApartmentBlock(AColumn, ARow); return;
    case '*': tile = std::make_unique<TGameBuilding>(this); break;
    case '-': tile = std::make_unique<TGameRoad>(this); break;
    case '|': {
      auto road = std::make_unique<TGameRoad>(this);
      road->SetAngle(90);  // degrees: the same square, running the other way
      tile = std::move(road);
      break;
    }
    case 'F': tile = std::make_unique<TGameFuelStation>(this); break;
    case 'P': tile = std::make_unique<TGameTree>(this); break;
    case 'T': tile = std::make_unique<TGameStartStopLights>(this); break;
    default: return;  // a space, or a character that means nothing on a course
  }
  tile->GetPosition().SetZ(static_cast<float>(AColumn) * kTileSpacing);
  tile->GetPosition().SetX(static_cast<float>(ARow) * kTileSpacing);
  tile->FollowGround(-1);
  AddObject(std::move(tile));
}

void TGLCarGameWorld::PlaceApartmentBlock(int AColumn, int ARow) {
  // Each run of the game draws the skyline anew.
  RandomizeFrom(*Clock);
  const int floors = Random(kMaxApartmentFloors + 1);
  auto block = std::make_unique<TGameBuildingKerrostalo>(this);
  block->GetPosition().SetZ(static_cast<float>(AColumn) * kTileSpacing);
  block->GetPosition().SetX(static_cast<float>(ARow) * kTileSpacing);
  block->FollowGround(-1);
  for (int i = 0; i < floors; ++i) block->AddFloor();
  AddObject(std::move(block));
}

}  // namespace velmora
