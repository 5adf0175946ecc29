// Loading a course as the game does: the file judged and hashed (for the course list and the
// records' identity), then built into the world. Read twice, as the game once did (described,
// then loaded again by its name), against read once (the described bytes built). Three
// files: a town the size of the shipped courses, a large town, and a small town padded with
// comment lines to nearly the 4 MiB a course may have, where reading counts most.
#include <benchmark/benchmark.h>

#include <string>

#include "support/generated_course.h"
#include "support/world_fixture.h"
#include "world/course_catalogue.h"
#include "world/course_reload.h"

namespace velmora {
namespace {

std::string CourseText(int64_t kind) {
  if (kind == 0) return testing::GeneratedCourse(32, 32, 5);
  if (kind == 1) return testing::GeneratedCourse(300, 300, 5);
  std::string text = testing::GeneratedCourse(32, 32, 5);
  const std::string comment = "#" + std::string(1022, ' ') + "\n";  // 1 KiB
  while (text.size() + comment.size() < kMaxCourseFileBytes - 1024) text += comment;
  return text;
}

void Load(benchmark::State& state, bool readOnce) {
  const testing::TTempCourseFile file(CourseText(state.range(0)), "course_load_bench.dat");
  testing::TWorldFixture fixture;
  for (auto _ : state) {
    if (readOnce) {
      const TReadCourse course = ReadCourse(file.Path());
      ReloadCourseKeepingCars(fixture.World, course.Bytes, file.Path());
      benchmark::DoNotOptimize(course.Entry.Hash);
    } else {
      const TCourseEntry entry = DescribeCourseFile(file.Path());
      fixture.World.LoadMap(file.Path());
      benchmark::DoNotOptimize(entry.Hash);
    }
  }
  state.counters["objects"] = fixture.World.ObjectCount();
  state.counters["KiB"] = static_cast<double>(CourseText(state.range(0)).size()) / 1024;
}

void BM_CourseLoadReadTwice(benchmark::State& state) { Load(state, false); }
void BM_CourseLoadReadOnce(benchmark::State& state) { Load(state, true); }

BENCHMARK(BM_CourseLoadReadTwice)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CourseLoadReadOnce)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
