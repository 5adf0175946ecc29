// The host's side of the course hand-out: what it sends, when, and what it holds for it.
#include "net/course_serving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/clock.h"
#include "common/content_hash.h"
#include "common/temp_folder.h"
#include "net/course_cache.h"

namespace velmora {
namespace {

// A session whose guests take what they were sent only when told to.
struct TFakeLinks {
  std::map<int32_t, std::size_t> Unsent;
  std::map<int32_t, std::string> Received;
  void Take(const std::vector<TCoursePieceOut>& pieces) {
    for (const TCoursePieceOut& piece : pieces) {
      const std::optional<TCourseMessage> message = ParseCourseMessage(piece.Message.data(), piece.Message.size());
      ASSERT_TRUE(message);
      ASSERT_EQ(message->Offset, Received[piece.To].size());
      Received[piece.To] += message->Bytes;
      Unsent[piece.To] += message->Bytes.size();
    }
  }
  std::size_t Held() const {
    std::size_t held = 0;
    for (const auto& [id, bytes] : Unsent) held += bytes;
    return held;
  }
  std::function<std::size_t(int32_t)> Query() {
    return [this](int32_t id) { return Unsent[id]; };
  }
};

class CourseServerTest : public ::testing::Test {
 protected:
  CourseServerTest() { Server.SetCourse(Hash, Bytes); }
  TManualClock Clock;
  TCourseServer Server{Clock};
  const std::shared_ptr<const std::string> Bytes =
      std::make_shared<const std::string>(std::string(10 * kCoursePieceBytes + 123, 'x'));
  const std::string Hash = ContentHash(*Bytes);
  TFakeLinks Links;
};

TEST_F(CourseServerTest, AGuestGetsTheNextPiecesOnlyAsItTakesTheOnesBefore) {
  ASSERT_TRUE(Server.Request(7, Hash));
  Links.Take(Server.Pump(Links.Query()));
  EXPECT_EQ(Links.Unsent[7], TCourseServer::kWindowBytes);
  // Nothing taken, nothing more sent, however often the host looks.
  EXPECT_TRUE(Server.Pump(Links.Query()).empty());
  while (Server.Sending(7)) {
    Links.Unsent[7] = 0;
    Links.Take(Server.Pump(Links.Query()));
    EXPECT_LE(Links.Unsent[7], TCourseServer::kWindowBytes);
  }
  EXPECT_EQ(Links.Received[7], *Bytes);
  Links.Unsent[7] = 0;
  EXPECT_TRUE(Server.Pump(Links.Query()).empty());
}

TEST_F(CourseServerTest, RequestsStartOneTransferAtATimeAndNotTooOften) {
  EXPECT_FALSE(Server.Request(7, ContentHash("another course")));
  ASSERT_TRUE(Server.Request(7, Hash));
  // A flood of requests while it runs changes nothing.
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(Server.Request(7, Hash));
  EXPECT_EQ(Server.Transfers(), 1u);
  while (Server.Sending(7)) {
    Links.Unsent[7] = 0;
    Links.Take(Server.Pump(Links.Query()));
  }
  EXPECT_EQ(Links.Received[7], *Bytes);
  // Done: the same guest starts the next one only after the interval.
  Clock.Advance(TCourseServer::kRequestInterval - 1);
  EXPECT_FALSE(Server.Request(7, Hash));
  Clock.Advance(1);
  EXPECT_TRUE(Server.Request(7, Hash));
  // A guest that left gets nothing more; a new course ends every transfer.
  Server.Forget(7);
  EXPECT_TRUE(Server.Pump(Links.Query()).empty());
  ASSERT_TRUE(Server.Request(8, Hash));
  Server.SetCourse(ContentHash("next"), std::make_shared<const std::string>("next"));
  EXPECT_EQ(Server.Transfers(), 0u);
}

TEST_F(CourseServerTest, AllGuestsTogetherNeverMakeTheHostHoldMoreThanTheBound) {
  // More guests than the bound has room for, none of them reading.
  const int guests = static_cast<int>(2 * TCourseServer::kHeldBytes / kCoursePieceBytes);
  for (int id = 1; id <= guests; ++id) ASSERT_TRUE(Server.Request(id, Hash));
  Links.Take(Server.Pump(Links.Query()));
  EXPECT_LE(Links.Held(), TCourseServer::kHeldBytes);
  EXPECT_GE(Links.Held(), TCourseServer::kHeldBytes - kCoursePieceBytes);
  // Round by round, each gets its share before anyone gets a second piece.
  for (int id = 1; id <= guests / 2; ++id) EXPECT_EQ(Links.Received[id].size(), kCoursePieceBytes) << id;
  // As they read, all of them finish, and the bound holds throughout.
  while (Server.Transfers() > 0) {
    for (auto& [id, unsent] : Links.Unsent) unsent = 0;
    Links.Take(Server.Pump(Links.Query()));
    EXPECT_LE(Links.Held(), TCourseServer::kHeldBytes);
  }
  for (int id = 1; id <= guests; ++id) EXPECT_EQ(Links.Received[id], *Bytes) << id;
}

TEST(CourseCache, TheLeastRecentlyUsedCoursesGoFirstAndNothingElse) {
  tests::TTempFolder temp;
  const auto put = [&](const std::string& seed, std::size_t bytes, int age) {
    const std::string file = temp.File(ContentHash(seed) + ".dat");
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(age));
    return file;
  };
  const std::string oldest = put("a", 400, 30);
  const std::string old = put("b", 400, 20);
  const std::string used = put("c", 400, 25);
  const std::string fresh = put("d", 400, 1);
  const std::string mine = temp.File("notes.dat");  // not a cached course
  std::ofstream(mine) << "keep";
  TouchCachedCourse(used);
  // Room for two besides the one just written, which stays whatever its age.
  const std::string written = put("e", 400, 40);
  PruneCourseCache(temp.Path().string(), written, 1200, 10);
  for (const auto& [file, kept] : std::vector<std::pair<std::string, bool>>{
           {oldest, false}, {old, false}, {used, true}, {fresh, true}, {written, true}, {mine, true}}) {
    EXPECT_EQ(std::filesystem::exists(file), kept) << file;
  }
  // The bound on their number holds as well.
  PruneCourseCache(temp.Path().string(), written, 1u << 20, 2);
  EXPECT_TRUE(std::filesystem::exists(used));
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_TRUE(std::filesystem::exists(written));
}

}  // namespace
}  // namespace velmora
