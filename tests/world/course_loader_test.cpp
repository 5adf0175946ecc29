// Reading course files: the grid, the directives, their values, line breaks and broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "world/car.h"
#include "world/course_values.h"
#include "world/scenery.h"
#include "world/waypoint.h"
#include "course_fixture.h"

namespace velmora {
namespace {

// What a loaded object is and where it stands, in a form that compares and prints well.
struct Placed {
  // One of the words from TypeName, not the class name.
  std::string Type;
  // X grows with the grid row and Z with the column, 100 units a cell: row 1, column 3 stands at X
  // 100, Z 300.
  float X = 0;
  float Z = 0;
  int32_t Id = 0;
  int32_t Index = -1;  // waypoints only
  bool Goal = false;
  // 0 when no side is set, otherwise 1 for D, 2 for L and 3 for R, as `!CARPOS` gives them.
  int GridSide = 0;
  // In degrees; a '|' road has 90 and a '-' road 0.
  float Turn = 0;
  // Compares every field exactly, floats included. A field added later joins the comparison by
  // itself but must be added to the printing operator by hand.
  bool operator==(const Placed&) const = default;
};

// GoogleTest finds this operator and uses it to print both sides when a comparison of Placed
// values fails.
std::ostream& operator<<(std::ostream& out, const Placed& p) {
  return out << p.Type << " X" << p.X << " Z" << p.Z << " id" << p.Id << " index" << p.Index << " goal" << p.Goal
             << " side" << p.GridSide << " turn" << p.Turn;
}

// typeid on the reference yields the object's real class, and only an exact match counts: a class
// derived from TGameCar gives "other", not "car".
std::string TypeName(const TGameObject& object) {
  const std::type_info& t = typeid(object);
  if (t == typeid(TGameTree)) return "tree";
  if (t == typeid(TGameBuilding)) return "building";
  if (t == typeid(TGameBuildingKerrostalo)) return "block";
  if (t == typeid(TGameRoad)) return "road";
  if (t == typeid(TGameFuelStation)) return "fuel";
  if (t == typeid(TGameStartStopLights)) return "lights";
  if (t == typeid(TGameWayPoint)) return "waypoint";
  if (t == typeid(TGameCar)) return "car";
  return "other";
}

// Height is left out, so tests that care about Y check it separately. For anything but a waypoint
// AsWayPoint gives null and the waypoint fields keep their defaults, Index -1 among them.
Placed Describe(TGameObject& object) {
  Placed p{TypeName(object), object.Root().Position().x, object.Root().Position().z, object.GetId()};
  p.Turn = object.Root().TurnAngle();
  if (const TGameWayPoint* w = object.AsWayPoint()) {
    p.Index = w->Index;
    p.Goal = w->IsGoalLine;
    p.GridSide = w->GridSide;
  }
  return p;
}

struct CourseFixture : testing::TCourseWorld {
  // Keeps the world's own object order, so comparing two results also compares the order in which
  // the file's objects were placed.
  std::vector<Placed> Contents() const {
    std::vector<Placed> all;
    for (int i = 0; i < World.ObjectCount(); ++i) all.push_back(Describe(*World.Objects(i)));
    return all;
  }
  // Uses EXPECT because ASSERT returns without a value and would not compile in a function that
  // returns a reference.
  TGameWayPoint& OnlyWaypoint() const {
    EXPECT_EQ(World.WaypointCount(), 1);
    return *World.Waypoints(0);
  }
};

TEST_F(CourseFixture, WorkedExampleLoadsExactlyTheseObjects) {
  World.LoadMap(VELMORA_SOURCE_DIR "/tests/world/data/worked_example.dat");
  EXPECT_EQ(World.NumOfLaps, 3);
  EXPECT_EQ(World.RoadHeight, 35);
  const std::vector<Placed> expected = {
      {"tree", 0, 0, 1},          {"building", 0, 300, 2},
      {"road", 100, 0, 3},        {"lights", 100, 100, 4},
      {"road", 100, 200, 5},      {"road", 100, 300, 6, -1, false, 0, 90},
      {"waypoint", 100, 0, 7, 0, true, 2}, {"waypoint", 100, 300, 8, 1, false, 0},
  };
  EXPECT_EQ(Contents(), expected);
  // Object 2 is the first road, id 3: ids start at 1 while positions in the list start at 0.
  EXPECT_EQ(World.Objects(2)->Root().Position().y, 35);  // roads lie at the course's height
  EXPECT_EQ(World.GoalLine(), World.Objects(6));
  EXPECT_EQ(World.LastWaypointIndex(), 1);
}

TEST_F(CourseFixture, OnlyGridRowsCountAsRowsAndEveryCharacterIsAColumn) {
  // Directives between rows do not move the next row; a line starting with a space is a
  // row even when a directive follows, and its characters each take a column.
  LoadText("P\n!LAPS 3\n!ROADHEIGHT 7\n#P\nP\n !PTKFxF\n");
  const std::vector<Placed> all = Contents();
  ASSERT_EQ(all.size(), 7u);
  // The P lines are rows 0 and 1, since the directives and the "#P" comment take no row. In "
  // !PTKFxF" the blank and the '!' fill columns 0 and 1, so P stands in column 2 at Z 200, and the
  // unknown x still pushes the last F to column 7.
  const std::vector<std::tuple<std::string, float, float>> expected = {
      {"tree", 0, 0},       {"tree", 100, 0},     {"tree", 200, 200}, {"lights", 200, 300},
      {"block", 200, 400}, {"fuel", 200, 500}, {"fuel", 200, 700}};
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(std::tie(all[i].Type, all[i].X, all[i].Z), expected[i]) << i;
    EXPECT_EQ(all[i].Id, static_cast<int32_t>(i) + 1);
  }
}

struct DirectiveCase {
  const char* Line;
  double RoadHeight;
  int32_t Laps;
};

TEST_F(CourseFixture, RoadHeightAndLapsReadTheirNumbersOrFallBackToTen) {
  // 77 and 99 mark a setting the line must leave alone, while 10 is what an unreadable value
  // gives. The keyword may stand anywhere after the '!', and the one character behind it is
  // skipped, which is why "ROADHEIGHT=8" reads as 8. ROADHEIGHT accepts blanks after its number,
  // LAPS does not.
  const DirectiveCase cases[] = {
      {"!ROADHEIGHT 35", 35, 99},         {"!ROADHEIGHT 123.456", 123.4, 99},  // five characters only
      {"!ROADHEIGHT 12,5", 12.5, 99},     {"!ROADHEIGHT word", 10, 99},
      {"!ROADHEIGHT -7", -7, 99},         {"!ROADHEIGHT  1e2", 100, 99},
      {"!ROADHEIGHT 3 5", 10, 99},        {"!ROADHEIGHT", 10, 99},
      {"! x ROADHEIGHT=8  ", 8, 99},      {"!roadheight 35", 77, 99},  // case matters
      {"!LAPS 3", 77, 3},                 {"!LAPS 3 ", 77, 10},
      {"!LAPS   3", 77, 3},               {"!LAPS -2", 77, -2},
      {"!LAPS $10", 77, 10},              {"!LAPS 2.5", 77, 10},
      {"!LAPS", 77, 10},                  {"!LAPS 99999999999", 77, 10},
      {"!ROADHEIGHT 1.5 LAPS 4", 10, 4},  // "1.5 L" is no number
  };
  for (const DirectiveCase& c : cases) {
    // Loading keeps both settings, so without this reset a value from the previous case would
    // carry over and hide a directive that did nothing.
    World.RoadHeight = 77;
    World.NumOfLaps = 99;
    LoadText(std::string(c.Line) + "\n");
    EXPECT_DOUBLE_EQ(World.RoadHeight, c.RoadHeight) << c.Line;
    EXPECT_EQ(World.NumOfLaps, c.Laps) << c.Line;
  }
}

struct CellCase {
  const char* Line;
  // False when the directive has no comma and so places no waypoint at all; a half that cannot be
  // read still places one, with 0 for that half.
  bool Added;
  int Column;
  int Row;
  bool Goal;
};

TEST_F(CourseFixture, WaypointDirectivesNameColumnThenRow) {
  // In "2,3,4" the row text is "3,4", which is no integer, so the row becomes 0. "GOALLINE 2,5
  // LAPS 4" loses its row the same way, yet its LAPS still counts.
  const CellCase cases[] = {
      {"!WAYPOINT 3,1", true, 3, 1, false},
      {"!WAYPOINT 3, 1", true, 3, 1, false},   // leading blanks are fine
      {"!WAYPOINT 3 ,1", true, 0, 1, false},   // trailing blanks are not
      {"!WAYPOINT -2,+4", true, -2, 4, false},
      {"!WAYPOINT ,", true, 0, 0, false},
      {"!WAYPOINT 2,3,4", true, 2, 0, false},  // split at the first comma only
      {"!WAYPOINT 3", false, 0, 0, false},
      {"!WAYPOINT", false, 0, 0, false},
      {"!GOALLINE 4,2", true, 4, 2, true},
      {"!GOALLINE 2,5 LAPS 4", true, 2, 0, true},
      {"!GOALLINE 1,1 WAYPOINT 5,6", true, 5, 6, false},  // an ordinary waypoint wins
      {"!WAYPOINT 9999999,-9999999", true, 9999999, -9999999, false},
  };
  for (const CellCase& c : cases) {
    // Each load empties the world first, so every waypoint here gets index 0 and id 1 again.
    LoadText(std::string(c.Line) + "\n");
    ASSERT_EQ(World.WaypointCount(), c.Added ? 1 : 0) << c.Line;
    EXPECT_EQ(World.LastWaypointIndex(), c.Added ? 0 : -1) << c.Line;
    if (!c.Added) continue;
    const TGameWayPoint& w = OnlyWaypoint();
    // The row goes to X and the column to Z, the reverse of the order in which the directive names
    // them.
    EXPECT_EQ(w.Root().Position().x, 100.0f * static_cast<float>(c.Row)) << c.Line;
    EXPECT_EQ(w.Root().Position().z, 100.0f * static_cast<float>(c.Column)) << c.Line;
    EXPECT_EQ(w.IsGoalLine, c.Goal) << c.Line;
    EXPECT_EQ(w.FBanner->Visible, c.Goal) << c.Line;
    EXPECT_EQ(w.Index, 0);
    EXPECT_EQ(w.GetId(), 1);
  }
  EXPECT_EQ(World.NumOfLaps, 4);  // from "GOALLINE 2,5 LAPS 4"; nothing later set it
}

TEST_F(CourseFixture, CarPosSetsTheGridSideOfTheGoalLine) {
  // The letter must be the whole value and a capital: a trailing blank, a second letter or a small
  // one gives 0.
  const std::pair<const char*, int> cases[] = {{"L", 2}, {"R", 3}, {"D", 1}, {"l", 0},
                                               {"L ", 0}, {"", 0}, {"X", 0}, {"LR", 0}};
  for (const auto& [side, expected] : cases) {
    LoadText(std::string("!GOALLINE 0,0\n!CARPOS ") + side + "\n");
    EXPECT_EQ(OnlyWaypoint().GridSide, expected) << '"' << side << '"';
  }
  // Before any goal line there is nothing to set, and it is not remembered for later.
  LoadText("!CARPOS L\n!WAYPOINT 1,1\n!GOALLINE 0,0\n");
  // GoalLine is null when a course has none, so this stops the test before the pointer is used.
  ASSERT_NE(World.GoalLine(), nullptr);
  EXPECT_EQ(World.GoalLine()->GridSide, 0);
  // On the goal line's own line it applies to the new goal line.
  LoadText("!GOALLINE 0,0 CARPOS R\n");
  EXPECT_EQ(OnlyWaypoint().GridSide, 3);
}

TEST_F(CourseFixture, WaypointsAreIndexedInFileOrderAgainOnEveryLoad) {
  // "!WAYPOINT 1" has no comma, so it places nothing and uses up no index: the others get 0, 1 and
  // 2. With the two roads that makes five objects.
  const std::string course = "!GOALLINE 0,0\n--\n!WAYPOINT 1,0\n!WAYPOINT 1\n!WAYPOINT 0,1\n";
  // The second round shows that the numbering starts again at 0 instead of going on from 3.
  for (int load = 0; load < 2; ++load) {
    LoadText(course);
    ASSERT_EQ(World.WaypointCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(World.Waypoints(i)->Index, i) << "load " << load;
    EXPECT_EQ(World.LastWaypointIndex(), 2);
    EXPECT_EQ(World.ObjectCount(), 5);
  }
}

TEST_F(CourseFixture, LoadingReplacesEverythingButTheRaceSettings) {
  LoadText("PP\n!GOALLINE 0,0\n");
  World.AddObject(std::make_unique<TGameCar>(&World));
  World.AddObject(std::make_unique<TGameCar>(&World));
  // Set after the first load and matched by no directive in the second course, so these values can
  // only stay if loading leaves them alone.
  World.RoadHeight = 12;
  World.NumOfLaps = 6;
  World.LocalPlayerCarID = 4;
  World.SetRaceState(RS_CountDown);
  World.StartCountDown(3);

  LoadText("*\n");
  EXPECT_EQ(World.CarCount(), 0);
  EXPECT_EQ(World.WaypointCount(), 0);
  EXPECT_EQ(World.GoalLine(), nullptr);
  EXPECT_EQ(Contents(), (std::vector<Placed>{{"building", 0, 0, 1}}));
  // The scene nodes and collision bodies of the old course and its cars must go with them; a body
  // left behind would still be in the collision manager with no object in the world.
  EXPECT_EQ(Scene.Objects().Count(), 1);
  EXPECT_EQ(Collisions.BodyCount(), 1);
  EXPECT_EQ(World.RoadHeight, 12);
  EXPECT_EQ(World.NumOfLaps, 6);
  EXPECT_EQ(World.LocalPlayerCarID, 4);
  EXPECT_EQ(World.RaceState(), RS_CountDown);
  EXPECT_EQ(World.CountDownSeconds(), 3);
  EXPECT_EQ(World.CountDownMs(), 3000);
}

TEST_F(CourseFixture, AnyLineBreaksGiveTheSameCourseAndBlankLinesAreSkipped) {
  const std::string lines[] = {"# test", "!ROADHEIGHT 4", "P-|*", "!GOALLINE 1,1", "F T", "!CARPOS D", "K"};
  const auto join = [&](const std::vector<std::string>& breaks) {
    std::string text;
    for (size_t i = 0; i < std::size(lines); ++i) text += lines[i] + breaks[i % breaks.size()];
    return text;
  };
  Clock.SetTickCount(5000);  // the same apartment block every time
  LoadText(join({"\n"}));
  const std::vector<Placed> reference = Contents();
  // Four tiles from "P-|*", the goal line, F and T from "F T", and K make eight.
  ASSERT_EQ(reference.size(), 8u);

  // LF, CR and CRLF each end a line. Doubled breaks leave blank lines, which must not count as
  // rows or the later tiles would move along X.
  const std::vector<std::vector<std::string>> variants = {
      {"\r\n"}, {"\r"}, {"\n", "\r\n", "\r"}, {"\n\n"}, {"\r\n\r\n", "\n"}, {"\r\r", "\n\r"}};
  for (const auto& breaks : variants) {
    LoadText(join(breaks));
    EXPECT_EQ(Contents(), reference) << ::testing::PrintToString(breaks);
  }
  LoadText("\n\n" + join({"\n"}) + "\n\n");  // also before the first and after the last line
  EXPECT_EQ(Contents(), reference);
  LoadText(join({"\n"}).substr(0, join({"\n"}).size() - 1));  // no break after the last line
  EXPECT_EQ(Contents(), reference);
}

TEST_F(CourseFixture, MissingFileThrowsNamingItAndLeavesTheWorldEmpty) {
  LoadText("PP\n!GOALLINE 0,0\n");
  // A car comes from no course file, yet it has to go as well when the load fails.
  World.AddObject(std::make_unique<TGameCar>(&World));
  // The folder itself does not exist, so opening the file fails on any system.
  const std::string missing = ::testing::TempDir() + "no_such_folder/no_such_course.dat";
  try {
    World.LoadMap(missing);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  // The old course is not kept as a fallback: after a failed load the world is empty.
  EXPECT_EQ(World.ObjectCount(), 0);
  EXPECT_EQ(World.CarCount(), 0);
  EXPECT_EQ(Scene.Objects().Count(), 0);
  EXPECT_EQ(World.LastWaypointIndex(), -1);

  // A folder opens but cannot be read as a course.
  EXPECT_THROW(World.LoadMap(::testing::TempDir()), std::runtime_error);
}

// A file without a single byte is a valid course with nothing in it, not an error.
TEST_F(CourseFixture, EmptyFileGivesAnEmptyCourse) {
  LoadText("");
  EXPECT_EQ(World.ObjectCount(), 0);
}

// --- files no editor would write ---

TEST_F(CourseFixture, BinaryFileLoadsWhatItsBytesSay) {
  std::string bytes;
  for (int round = 0; round < 4; ++round) {
    // 37 is odd, so stepping by it modulo 256 meets every byte value once per round, line breaks,
    // '!' and '#' included. The round only shifts the starting point.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>((b * 37 + round * 11) & 0xFF);
  }
  LoadText(bytes);
  // Whatever it placed, it placed it in order with ids 1, 2, 3...
  for (int i = 0; i < World.ObjectCount(); ++i) EXPECT_EQ(World.Objects(i)->GetId(), i + 1);
  // The id loop would pass over an empty world without checking anything, so this makes sure
  // something was placed.
  EXPECT_GT(World.ObjectCount(), 0);

  // NUL is just another character, and a line starting with one is a grid row.
  using namespace std::string_literals;
  // The s suffix keeps the NULs, where a plain literal would end at the first one. In the second
  // row the NUL is column 0 and the '!' column 1, so the P and T of WAYPOINT land in columns 5 and
  // 9.
  LoadText("P\0P\n\0!WAYPOINT 1,1\n"s);
  EXPECT_EQ(Contents(), (std::vector<Placed>{
                            {"tree", 0, 0, 1}, {"tree", 0, 200, 2}, {"tree", 100, 500, 3}, {"lights", 100, 900, 4}}));
}

TEST_F(CourseFixture, MegabyteLineIsOneRow) {
  std::string line(1 << 20, ' ');
  line[0] = 'P';
  line.back() = 'P';
  LoadText(line + "\nP\n");
  // The last P is in column 1048575, so its Z is near 104857500, where a float no longer holds
  // every whole number. Working out the expected value in float lets both sides round alike.
  EXPECT_EQ(Contents(), (std::vector<Placed>{
                            {"tree", 0, 0, 1}, {"tree", 0, 100.0f * ((1 << 20) - 1), 2}, {"tree", 100, 0, 3}}));

  LoadText("!WAYPOINT " + std::string(1 << 20, '7') + "," + std::string(1 << 20, '1'));
  EXPECT_EQ(Describe(OnlyWaypoint()).X, 0);  // too big to be an integer: counts as 0
}

TEST_F(CourseFixture, AHundredThousandTilesLoadAndOneObjectMoreIsRefused) {
  std::string course;
  // A thousand columns that each place an object; a hundred such rows make exactly the 100000
  // allowed.
  const std::string row = std::string(250, '-') + std::string(250, 'P') + std::string(250, '*') + std::string(250, '|');
  for (int r = 0; r < 100; ++r) course += row + "\n";
  LoadText(course);
  ASSERT_EQ(World.ObjectCount(), 100000);
  EXPECT_EQ(World.Objects(99999)->GetId(), 100000);
  // Row 99 and column 999 give X 9900 and Z 99900, and the row ends in '|', hence the 90 degrees.
  EXPECT_EQ(Describe(*World.Objects(99999)), (Placed{"road", 9900, 99900, 100000, -1, false, 0, 90}));

  // One more object, as a tile or as a waypoint, and nothing of the file is placed.
  for (const std::string extra : {"K\n", "!WAYPOINT 1,1\n"}) {
    SCOPED_TRACE(extra);
    // LoadText would hide the path, which is needed here to look for it in the message.
    const std::string path = WriteCourse(course + extra);
    try {
      World.LoadMap(path);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(World.ObjectCount(), 0);
    EXPECT_EQ(Scene.Objects().Count(), 0);
  }
}

// --- the value readers on their own ---

TEST(CourseValues, DecimalNumbers) {
  // A comma works as the decimal point, but only one separator is allowed. Blanks may follow a
  // sign or leading zeros, so "- 5" is -5 and "0 0 7" is 7, while "4 2" fails. Trailing blanks
  // pass, a trailing tab does not, and a value too large for a double, such as 9e999, gives
  // nothing.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"35", 35},         {"123.4", 123.4},   {"12,5", 12.5},     {"-7", -7},        {"+7", 7},
      {".5", 0.5},        {"5.", 5},          {"1e2", 100},       {"1E-2", 0.01},    {"2.5e+1", 25},
      {"  42", 42},       {"42  ", 42},       {"- 5", -5},        {"0 0 7", 7},      {"0 .5", 0.5},
      {" -5", -5},           {"0-5", std::nullopt},  {"5-", std::nullopt},  {"4 2", std::nullopt},  {"1.2.3", std::nullopt}, {"1,2.3", std::nullopt},
      {"", std::nullopt},     {" ", std::nullopt},    {".", std::nullopt},     {"-", std::nullopt},
      {"e5", std::nullopt},   {"1e", std::nullopt},   {"1e+", std::nullopt},   {"$10", std::nullopt},
      {"0x10", std::nullopt}, {"inf", std::nullopt},  {"nan", std::nullopt},   {"9e999", std::nullopt},
      {"1\t", std::nullopt},  {"--1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseCourseDecimal(text), expected) << '"' << text << '"';
}

TEST(CourseValues, CellsAndIntegers) {
  EXPECT_EQ(ParseCourseInteger("\t 12"), 12);
  EXPECT_EQ(ParseCourseInteger("$1F"), std::nullopt);  // decimal only
  // Stricter than the decimal reader, which accepts "42  ".
  EXPECT_EQ(ParseCourseInteger("12 "), std::nullopt);
  // The full 32-bit range is accepted; one step beyond it gives no value instead of wrapping
  // round.
  EXPECT_EQ(ParseCourseInteger("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseCourseInteger("2147483648"), std::nullopt);
  EXPECT_FALSE(ParseCourseCell("12").has_value());
  // An unreadable half becomes 0 on its own, and the other half keeps its value.
  const TCourseCell cell = ParseCourseCell("x,-3").value();
  EXPECT_EQ(cell.Column, 0);
  EXPECT_EQ(cell.Row, -3);
}

// The goal gate stands across the road it is laid on, its posts at the road's sides and none
// in a car's way down the middle, whichever way the road runs.
TEST_F(CourseFixture, TheGoalGateStandsAcrossItsRoadEitherWay) {
  struct TCase {
    const char* Course;
    glm::vec3 PostsApart;  // units from the first post to the second
  };
  for (const TCase& c : {TCase{"!GOALLINE 1,0\n---\n", {112, 0, 0}}, TCase{"!GOALLINE 0,1\n|\n|\n|\n", {0, 0, 112}}}) {
    LoadText(c.Course);
    TGameWayPoint* const goal = World.GoalLine();
    ASSERT_NE(goal, nullptr);
    const glm::vec3 apart = goal->FPost2->AbsolutePosition() - goal->FPost1->AbsolutePosition();
    EXPECT_NEAR(std::abs(apart.x), c.PostsApart.x, 1e-3) << c.Course;
    EXPECT_NEAR(std::abs(apart.z), c.PostsApart.z, 1e-3) << c.Course;

    // A car on the road's middle line at the gate touches no post; one at a post does.
    TGameCar& car = Add<TGameCar>();
    const auto touchesGoal = [&](glm::vec3 at) {
      car.GetPosition().SetVector(at);
      bool touched = false;
      Collisions.OnCollision = [&](TSceneNode* a, TSceneNode* b) {
        touched = touched || a->Tag == goal->GetId() || b->Tag == goal->GetId();
      };
      Collisions.CheckCollisions();
      return touched;
    };
    const glm::vec3 centre = goal->Root().Position();
    EXPECT_FALSE(touchesGoal({centre.x, goal->FPost1->AbsolutePosition().y, centre.z})) << c.Course;
    EXPECT_TRUE(touchesGoal(goal->FPost1->AbsolutePosition())) << c.Course;
    Collisions.OnCollision = nullptr;
  }
}

}  // namespace
}  // namespace velmora
