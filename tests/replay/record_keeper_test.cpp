// The records kept from races run in a real world: a car is put on each waypoint in turn on a
// manual clock, so every lap takes exactly the time the test says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "replay/record_keeper.h"
#include "support/world_fixture.h"
#include "world/waypoint.h"

namespace velmora {
namespace {

const std::string kCourseA(64, 'a');
const std::string kCourseB(64, 'b');

// One race on the test loop (goal line and three corners), two laps.
struct TRace : testing::TWorldFixture {
  TRecordKeeper& Keeper;
  std::vector<TRecordNews> News;

  explicit TRace(TRecordKeeper& keeper) : Keeper(keeper) {
    Materials.Add("GoalLine");
    World.LoadMap(VELMORA_SOURCE_DIR "/tests/world/data/race_loop.dat");
    World.NumOfLaps = 2;
  }

  TGameCar* AddCar(int body) {
    TGameCar* car = World.ChangeCarType(static_cast<TGameCar*>(World.AddObject(std::make_unique<TGameCar>(&World))), body);
    return car;
  }

  void Start() {
    World.StartRace();
    World.SetRaceState(RS_Running);
    Keeper.RaceStarted();
    // The game looks every frame, so the keeper sees the cars on the grid first.
    Keeper.Observe(World);
  }

  // The car reaches waypoint k legMs after the last one; one frame of the world.
  void Reach(TGameCar* car, int k, uint32_t legMs) {
    Clock.Advance(legMs);
    car->GetPosition().SetVector(World.Waypoints(k)->Root().Position());
    World.Progress(0.0);
    News.push_back(Keeper.Observe(World));
  }

  // From the grid to the line, then whole laps of four legs each.
  void RunLaps(TGameCar* car, const std::vector<std::vector<uint32_t>>& lapLegs) {
    Reach(car, 0, 500);
    for (const auto& legs : lapLegs) {
      for (int k = 1; k <= 3; ++k) Reach(car, k, legs[k - 1]);
      Reach(car, 0, legs[3]);
    }
  }
};

std::vector<uint32_t> Legs(uint32_t ms) { return {ms, ms, ms, ms}; }

TEST(RecordKeeper, KeepsOnlyThePlayersOwnBetterTimesPerCourseAndBody) {
  tests::TTempFolder folder;
  const std::string file = folder.File("records");
  std::vector<std::string> reports;
  TRecordBook book(file, [&](const std::string& m) { reports.push_back(m); });
  TRecordKeeper keeper(book);
  keeper.PlayerName = "Ann";
  keeper.Today = [] { return std::string("2026-12-16"); };

  struct TFinish {
    const char* What;
    std::string Course;
    int Body;
    uint32_t LegMs;           // both laps, every leg
    bool ComputerDriven;      // the local car is in a computer's hands
    bool FasterRemoteCar;     // a network game: another player's car laps faster meanwhile
    bool NewRecord;
    // What the file holds afterwards for (course, body): best lap, best race; 0 none.
    std::string CheckCourse;
    int CheckBody;
    int64_t LapMs;
    int64_t RaceMs;
  };
  const TFinish finishes[] = {
      {"first race", kCourseA, kCarTypeSedan, 10000, false, false, true, kCourseA, kCarTypeSedan, 40000, 80000},
      {"slower", kCourseA, kCarTypeSedan, 11000, false, false, false, kCourseA, kCarTypeSedan, 40000, 80000},
      {"faster", kCourseA, kCarTypeSedan, 9000, false, false, true, kCourseA, kCarTypeSedan, 36000, 72000},
      {"other body", kCourseA, kCarTypeVan, 12000, false, false, true, kCourseA, kCarTypeVan, 48000, 96000},
      {"other body leaves the first", kCourseA, kCarTypeVan, 12500, false, false, false, kCourseA, kCarTypeSedan, 36000, 72000},
      {"other course", kCourseB, kCarTypeSedan, 20000, false, false, true, kCourseB, kCarTypeSedan, 80000, 160000},
      {"network race", kCourseA, kCarTypeSedan, 8000, false, true, true, kCourseA, kCarTypeSedan, 32000, 64000},
      {"computer car", kCourseA, kCarTypeSedan, 1000, true, false, false, kCourseA, kCarTypeSedan, 32000, 64000},
  };
  for (const TFinish& f : finishes) {
    SCOPED_TRACE(f.What);
    keeper.CourseHash = f.Course;
    TRace race(keeper);
    TGameCar* car = race.AddCar(f.Body);
    race.World.LocalPlayerCarID = car->GetId();
    TGameCar* remote = f.FasterRemoteCar ? race.AddCar(f.Body) : nullptr;
    keeper.ComputerDrives = [&](int32_t id) { return f.ComputerDriven && id == car->GetId(); };
    race.Start();
    if (remote) race.RunLaps(remote, {Legs(100), Legs(100)});
    race.RunLaps(car, {Legs(f.LegMs), Legs(f.LegMs)});

    EXPECT_EQ(keeper.NewRecordThisRace(), f.NewRecord);
    // What a fresh start of the game reads back.
    const TRecordBook reread(file, [&](const std::string& m) { reports.push_back(m); });
    const TCourseRecord* r = reread.Find(f.CheckCourse, BodyName(f.CheckBody));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->BestLap && r->BestRace);
    EXPECT_EQ(r->BestLap->Ms, f.LapMs);
    EXPECT_EQ(r->BestRace->Ms, f.RaceMs);
    EXPECT_EQ(r->BestLap->Player, "Ann");
    EXPECT_EQ(r->BestLap->Date, "2026-12-16");
    const int64_t leg = f.LapMs / 4;
    EXPECT_EQ(r->LapSplits, (std::vector<int64_t>{leg, 2 * leg, 3 * leg}));
  }
  EXPECT_EQ(reports, std::vector<std::string>{});
  const TRecordBook reread(file, nullptr);
  EXPECT_EQ(reread.Records().All().size(), 3u);
}

TEST(RecordKeeper, SplitsCompareEachWaypointWithTheBestLap) {
  tests::TTempFolder folder;
  TRecordBook book(folder.File("records"), nullptr);
  TRecordKeeper keeper(book);
  keeper.CourseHash = kCourseA;
  TRace race(keeper);
  TGameCar* car = race.AddCar(kCarTypeSedan);
  race.World.LocalPlayerCarID = car->GetId();
  race.Start();
  // No record yet: nothing to compare with on the first lap.
  race.RunLaps(car, {{1000, 2000, 3000, 4000}, {900, 2200, 3000, 3000}});
  std::vector<std::pair<int32_t, int64_t>> splits;
  for (const TRecordNews& n : race.News) {
    if (n.Split) splits.emplace_back(n.Split->Waypoint, n.Split->DeltaMs);
  }
  // Second lap against the first: 100 ms ahead, 100 ms behind, the same, then 900 ms ahead.
  EXPECT_EQ(splits, (std::vector<std::pair<int32_t, int64_t>>{{1, -100}, {2, 100}, {3, 100}, {0, -900}}));
  EXPECT_TRUE(race.News.back().NewLapRecord);

  // A restart in the middle of a lap: the half lap is no lap, and the next whole one counts.
  race.Start();
  race.Reach(car, 0, 500);
  race.Reach(car, 1, 100);
  race.Start();
  race.RunLaps(car, {Legs(2000)});
  EXPECT_EQ(book.Find(kCourseA, "sedan")->BestLap->Ms, 8000);
}

TEST(RecordKeeper, SplitText) {
  const std::pair<int64_t, const char*> cases[] = {
      {-420, "-0.42"}, {1100, "+1.10"}, {0, "+0.00"}, {-4, "+0.00"}, {-5, "-0.01"}, {61234, "+61.23"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(SplitText(ms), text) << ms;
}

TEST(RecordBook, DamagedFileIsReportedOnceSetAsideAndReplaced) {
  tests::TTempFolder folder;
  const std::string file = folder.File("records");
  const std::string hash(64, 'c');
  const std::string cases[] = {
      "velmora records 1\nlap\tnot-a-hash\tsedan\t1000\t2026-01-01\tAnn\t\n",
      "velmora records 1\nlap\t" + hash + "\tsedan\t-5\t2026-01-01\tAnn\t\n",
      "velmora records 1\nrace\t" + hash + "\tsedan\t1000\t2026-01-01\tAnn\textra\n",
      "velmora records 1\nrace\t" + hash + "\tbus\t1000\t2026-01-01\tAnn\n",
      "velmora records 2\n",
      std::string("\0\1\2binary", 9),
  };
  int n = 0;
  for (const std::string& text : cases) {
    SCOPED_TRACE(n);
    std::ofstream(file, std::ios::binary) << text;
    std::vector<std::string> reports;
    TRecordBook book(file, [&](const std::string& m) { reports.push_back(m); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(file), std::string::npos) << reports[0];
    EXPECT_TRUE(book.Records().Empty());
    const std::string aside = file + ".damaged" + (n ? "." + std::to_string(n) : std::string());
    EXPECT_FALSE(std::filesystem::exists(file));
    std::ifstream in(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "the damaged file is kept whole";

    EXPECT_TRUE(book.OfferLap(hash, "sedan", {5000, "2026-12-16", "Bo"}, {}));
    const TRecordBook reread(file, [&](const std::string& m) { reports.push_back(m); });
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(reread.Find(hash, "sedan")->BestLap->Ms, 5000);
    ++n;
  }
}

TEST(RecordBook, NamesWithTabsAndLineBreaksStayOnTheirLine) {
  tests::TTempFolder folder;
  const std::string file = folder.File("records");
  const std::string hash(64, 'd');
  TRecordBook book(file, nullptr);
  EXPECT_TRUE(book.OfferRace(hash, "wagon", {7000, "2026-12-16", "A\tB\nC"}));
  int reports = 0;
  const TRecordBook reread(file, [&](const std::string&) { ++reports; });
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(reread.Find(hash, "wagon")->BestRace->Player, "A B C");
}

TEST(RecordBook, WindowsLineEndsAreReadNotSetAside) {
  tests::TTempFolder folder;
  const std::string file = folder.File("records");
  const std::string hash(64, 'e');
  std::ofstream(file, std::ios::binary) << "velmora records 1\r\n# comment\r\n\r\nlap\t" << hash
                                        << "\tvan\t61000\t2026-03-01\tAnn\t1000,2000\r\nrace\t" << hash
                                        << "\tvan\t190000\t2026-03-01\tAnn\r\n";
  int reports = 0;
  const TRecordBook book(file, [&](const std::string&) { ++reports; });
  EXPECT_EQ(reports, 0);
  ASSERT_NE(book.Find(hash, "van"), nullptr);
  EXPECT_EQ(book.Find(hash, "van")->BestLap->Player, "Ann");
  EXPECT_EQ(book.Find(hash, "van")->LapSplits, (std::vector<int64_t>{1000, 2000}));
  EXPECT_EQ(book.Find(hash, "van")->BestRace->Ms, 190000);
}

}  // namespace
}  // namespace velmora
