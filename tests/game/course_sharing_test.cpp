// The course hand-out's rules on both sides, on the manual clock, with the session and the game
// stood in for.
#include "game/course_sharing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/content_hash.h"
#include "common/temp_folder.h"
#include "net/course_messages.h"
#include "net/net_messages.h"

namespace velmora {
namespace {

// One message the fake session was asked to send, kept as raw bytes so that the tests can parse it
// or compare it whole. An offer made to everyone at once is recorded under recipient 0.
struct TSent {
  int32_t To = 0;
  std::vector<uint8_t> Bytes;
};

// Stands in for the network session. The tests steer it through its public fields, and Names
// serves as both the roster and the source of player names, so adding or erasing an entry is how a
// player joins or leaves.
class TFakeSession final : public ICourseSessionPort {
 public:
  bool Open() const override { return IsOpen; }
  bool IsHost() const override { return Host; }
  int32_t HostId() const override { return HostPlayer; }
  std::vector<int32_t> Guests() const override {
    std::vector<int32_t> ids;
    for (const auto& [id, name] : Names) ids.push_back(id);
    return ids;
  }
  std::string PlayerName(int32_t AId) const override {
    const auto it = Names.find(AId);
    return it == Names.end() ? "" : it->second;
  }
  void Send(int32_t ATo, const std::vector<uint8_t>& AMessage) override { Sent.push_back({ATo, AMessage}); }
  // Send never adds to Unsent, so a queue looks empty, however much was sent, until a test sets a
  // figure here by hand.
  std::size_t UnsentBytes(int32_t ATo) const override {
    const auto it = Unsent.find(ATo);
    return it == Unsent.end() ? 0 : it->second;
  }
  void SendAway(int32_t AId) override {
    SentAway.push_back(AId);
    // Dropping the name takes the player out of the next Guests() call, so the sharing code sees
    // the departure as a change of roster.
    Names.erase(AId);
  }

  // The course messages of one type sent to that player since the last look.
  std::vector<TCourseMessage> Take(int32_t ATo, TCourseMessageType AType) {
    std::vector<TCourseMessage> found;
    // The predicate copies each match out while it marks it for removal. Messages for other
    // players, of other types, or that do not parse as course messages, such as text notices, stay
    // in Sent for later checks.
    std::erase_if(Sent, [&](const TSent& sent) {
      const std::optional<TCourseMessage> message = ParseCourseMessage(sent.Bytes.data(), sent.Bytes.size());
      if (sent.To != ATo || !message || message->Type != AType) return false;
      found.push_back(*message);
      return true;
    });
    return found;
  }
  bool Told(int32_t ATo, const std::string& AText) const {
    // The expected notice is built whole and compared byte for byte, so the text must match
    // exactly. Unlike Take, this leaves the message in Sent.
    const std::vector<uint8_t> notice = BuildTextMessage(mkNotice, AText);
    return std::any_of(Sent.begin(), Sent.end(), [&](const TSent& s) { return s.To == ATo && s.Bytes == notice; });
  }

  bool IsOpen = true;
  bool Host = true;
  // The guest tests deliver the host's messages as coming from id 1 and look for the answers under
  // id 1, so they depend on this value.
  int32_t HostPlayer = 1;
  std::map<int32_t, std::string> Names;
  std::map<int32_t, std::size_t> Unsent;
  std::vector<TSent> Sent;
  std::vector<int32_t> SentAway;
};

// Stands in for the game by recording what it is told to do. RestartRace only counts and never
// asks HoldRestart again, so a test has to make that call itself.
class TFakeGame final : public ICourseHost {
 public:
  void Say(const std::string& AText) override { Said.push_back(AText); }
  bool LoadCourse(const std::string& AFile) override {
    Loaded.push_back(AFile);
    return LoadWorks;
  }
  void NameCourse(const std::string& AName, const std::string&) override { Name = AName; }
  void RaceDefaultCourse() override { ++DefaultRaces; }
  void RestartRace() override { ++Restarts; }
  void LeaveSession() override { ++Leaves; }
  std::map<std::string, std::string> LocalCourses() override {
    // The empty map means an offered course is never found among the player's own files. The
    // counter shows how often the listing was asked for.
    ++Listings;
    return {};
  }
  std::string CacheFolder() override { return Cache; }

  bool LoadWorks = true;
  std::vector<std::string> Said;
  std::vector<std::string> Loaded;
  std::string Name;
  std::string Cache;
  int DefaultRaces = 0;
  int Restarts = 0;
  int Leaves = 0;
  int Listings = 0;
};

// The padding makes the text 18 bytes longer than three full pieces, so a transfer needs several
// messages and can be caught part way.
const std::string kCourse = "!GOALLINE 1,0\n--" + std::string(3 * kCoursePieceBytes, ' ') + "-\n";

class CourseSharingTest : public ::testing::Test {
 protected:
  CourseSharingTest() {
    Game.Cache = Temp.File("cache") + "/";
    // Each test begins with this course already loaded, as host and as guest alike. An offer
    // carrying Hash is therefore an offer of the course being raced.
    Sharing.CourseLoaded(Hash, "Loop", std::make_shared<const std::string>(kCourse));
  }
  void Receive(int32_t AFrom, const std::vector<uint8_t>& AMessage) {
    Sharing.Message(AFrom, AMessage.data(), AMessage.size());
  }
  bool SaidLine(const std::string& AText) const {
    return std::find(Game.Said.begin(), Game.Said.end(), AText) != Game.Said.end();
  }

  // Members are built in this order: Sharing takes the clock, session and game above it, so they
  // must come first. Hash follows Sharing but is ready before the constructor's body uses it.
  tests::TTempFolder Temp;
  TManualClock Clock;
  TFakeSession Session;
  TFakeGame Game;
  TCourseSharing Sharing{Clock, Session, Game};
  const std::string Hash = ContentHash(kCourse);
};

TEST_F(CourseSharingTest, TheRestartWaitsOnlyForGuestsThatReallyWaitAndOnlyOncePerCourse) {
  Session.Names = {{2, "Guest One"}, {3, "Guest Two"}, {4, "Old Build"}};
  Sharing.Service();  // every newcomer hears of the course
  for (const int32_t id : {2, 3, 4}) ASSERT_EQ(Session.Take(id, TCourseMessageType::Offer).size(), 1u) << id;
  Receive(2, BuildCourseReady(Hash));    // had the file
  Receive(3, BuildCourseRequest(Hash));  // lacks it
  // Guest 2 has answered, guest 3 has asked for the course and guest 4 has said nothing yet. The
  // line said names only guest 3.
  ASSERT_TRUE(Sharing.HoldRestart());
  EXPECT_TRUE(SaidLine("Waiting for Guest Two to receive the course")) << Game.Said.back();
  // Asked again while held, it holds without saying so twice.
  EXPECT_TRUE(Sharing.HoldRestart());
  EXPECT_EQ(Game.Said.size(), 1u);
  // The guest that never answers is of a build that knows nothing of courses.
  Clock.Advance(TCourseSharing::kSilentGuestTime + 1);
  Sharing.Service();
  EXPECT_EQ(Game.Restarts, 0);
  // The restart happens while this message is handled, with no Service call in between.
  Receive(3, BuildCourseReady(Hash));
  EXPECT_EQ(Game.Restarts, 1);
  // The restart it caused, and every one after it, goes ahead even if the guest asks again,
  // or leaves and comes back under a new id.
  Receive(3, BuildCourseRequest(Hash));
  EXPECT_FALSE(Sharing.HoldRestart());
  Session.Names.erase(3);
  // The same name under id 5 shows that the earlier wait is not remembered by player id alone.
  Session.Names[5] = "Guest Two";
  Sharing.Service();
  Receive(5, BuildCourseRequest(Hash));
  EXPECT_FALSE(Sharing.HoldRestart());
  // Another course is waited for anew.
  Sharing.CourseLoaded(ContentHash("other"), "Other", std::make_shared<const std::string>("other"));
  Sharing.Offer(0);
  // Nobody has asked for the new course yet; an offer still without an answer is enough to hold
  // the restart.
  EXPECT_TRUE(Sharing.HoldRestart());
}

TEST_F(CourseSharingTest, AGuestThatNeverSaysReadyIsSentAwayAndLeavesTheRoster) {
  Session.Names = {{2, "Holder"}};
  Sharing.Service();
  Receive(2, BuildCourseRequest(Hash));
  ASSERT_TRUE(Sharing.HoldRestart());
  // Asking again and again puts nothing off.
  for (uint32_t t = 0; t < TCourseSharing::kCourseWaitLimit; t += 1000) {
    Clock.Advance(1000);
    Receive(2, BuildCourseRequest(Hash));
    Sharing.Service();
  }
  // The loop moves in whole seconds. With a limit that is a multiple of 1000 ms the clock now
  // stands exactly on it, and this millisecond takes it past.
  Clock.Advance(1);
  Session.Unsent[2] = 100;  // the notice is on its way
  Sharing.Service();
  EXPECT_TRUE(SaidLine("Holder did not get the course in time and was sent away"));
  EXPECT_TRUE(Session.Told(2, "The course did not arrive in time"));
  EXPECT_TRUE(Session.SentAway.empty());
  // The held restart went ahead at once; the guest goes once it has the notice.
  EXPECT_EQ(Game.Restarts, 1);
  Session.Unsent[2] = 0;
  Sharing.Service();
  EXPECT_EQ(Session.SentAway, std::vector<int32_t>{2});
  Sharing.Service();
  EXPECT_EQ(Session.SentAway.size(), 1u);
}

TEST_F(CourseSharingTest, RequestsAreServedFromMemoryWithinTheWindow) {
  Session.Names = {{2, "Asker"}, {3, "Stranger"}};
  Sharing.Service();
  for (int i = 0; i < 200; ++i) Receive(2, BuildCourseRequest(Hash));
  Receive(3, BuildCourseRequest(ContentHash("some other course")));
  Session.Sent.clear();
  Sharing.Service();
  std::vector<TCourseMessage> pieces = Session.Take(2, TCourseMessageType::Piece);
  ASSERT_FALSE(pieces.empty());
  std::size_t bytes = 0;
  for (const TCourseMessage& piece : pieces) bytes += piece.Bytes.size();
  // Two hundred requests must not add up to two hundred transfers: one round stays within a single
  // window.
  EXPECT_LE(bytes, TCourseServer::kWindowBytes);
  EXPECT_TRUE(Session.Take(3, TCourseMessageType::Piece).empty());
  // The guest has not taken any: nothing more goes.
  Session.Unsent[2] = bytes;
  Session.Sent.clear();
  Sharing.Service();
  EXPECT_TRUE(Session.Take(2, TCourseMessageType::Piece).empty());
  // It takes them all; saying it is done and asking again starts no new transfer before its time.
  Session.Unsent[2] = 0;
  // Each round with an empty queue can send more, so ten of them finish this short course. The
  // request that follows is then a second transfer, not the rest of the first.
  for (int i = 0; i < 10; ++i) Sharing.Service();
  Receive(2, BuildCourseReady(Hash));
  Receive(2, BuildCourseRequest(Hash));
  Session.Sent.clear();
  Sharing.Service();
  EXPECT_TRUE(Session.Take(2, TCourseMessageType::Piece).empty());
  // The clock has not moved since the first request, so exactly one interval is enough for the
  // next to be served.
  Clock.Advance(TCourseServer::kRequestInterval);
  Receive(2, BuildCourseRequest(Hash));
  Sharing.Service();
  EXPECT_FALSE(Session.Take(2, TCourseMessageType::Piece).empty());
}

TEST_F(CourseSharingTest, ANewHostOffersItsCourseToEveryone) {
  Session.Host = false;
  Session.Names = {{1, "Old Host"}, {3, "Other"}};
  Sharing.Service();
  EXPECT_TRUE(Session.Sent.empty());
  Session.Host = true;
  Session.Names.erase(1);
  Sharing.BecameHost();
  EXPECT_EQ(Session.Take(0, TCourseMessageType::Offer).size(), 1u);
  // The new host serves the text it was given by CourseLoaded while it was still a guest.
  Receive(3, BuildCourseRequest(Hash));
  Sharing.Service();
  EXPECT_FALSE(Session.Take(3, TCourseMessageType::Piece).empty());
}

TEST_F(CourseSharingTest, AGuestLeavesOverACourseItCannotRaceAndTakesNothingMore) {
  Session.Host = false;
  const std::string bad = "!GOALLINE 0,0\n" + std::string(kMaxReceivedCourseObjects + 1, 'P') + "\n";
  // The hash is that of the bad text itself, so the pieces arrive intact and the course is refused
  // for what it holds, not for a damaged transfer.
  const std::string badHash = ContentHash(bad);
  Receive(1, BuildCourseOffer(badHash, static_cast<uint32_t>(bad.size()), "Huge\nHosty> hi"));
  Sharing.Service();
  EXPECT_EQ(Session.Take(1, TCourseMessageType::Request).size(), 1u);
  EXPECT_TRUE(Sharing.Receiving());
  // The line break in the offered name has become a space, so a host's course name cannot start a
  // line of its own. The escaped bytes are an ellipsis in UTF-8.
  EXPECT_TRUE(SaidLine("Receiving course Huge Hosty> hi\xE2\x80\xA6")) << Game.Said.back();
  for (const std::vector<uint8_t>& piece : BuildCoursePieces(badHash, bad)) Receive(1, piece);
  EXPECT_EQ(Game.Leaves, 1);
  EXPECT_EQ(Session.Take(1, TCourseMessageType::Refuse).size(), 1u);
  EXPECT_TRUE(Game.Loaded.empty());
  // The session closes a moment later; until then nothing the host sends is taken.
  Receive(1, BuildCourseOffer(Hash, static_cast<uint32_t>(kCourse.size()), "Loop"));
  Sharing.Service();
  EXPECT_TRUE(Session.Take(1, TCourseMessageType::Request).empty());
  EXPECT_EQ(Game.Leaves, 1);
}

TEST_F(CourseSharingTest, AGuestTakesOnlyTheNewestOfAFloodOfOffersAndReadsNoFileForTheCourseItRaces) {
  Session.Host = false;
  const auto offerOther = [&](int i) {
    // The number makes each text, and so each hash, different; the same number gives the same
    // course again.
    const std::string other = "!GOALLINE 0,0\n-" + std::to_string(i) + "\n";
    Receive(1, BuildCourseOffer(ContentHash(other), static_cast<uint32_t>(other.size()), "Other"));
  };
  // The first is taken at once; of the flood after it only the newest, its turn come.
  offerOther(0);
  EXPECT_EQ(Session.Take(1, TCourseMessageType::Request).size(), 1u);
  for (int i = 1; i < 100; ++i) offerOther(i);
  // The last offer is of the course already raced, so the answer tells which one was kept: Ready
  // for this one, Request for any of the others.
  Receive(1, BuildCourseOffer(Hash, static_cast<uint32_t>(kCourse.size()), "Loop"));
  Sharing.Service();
  EXPECT_TRUE(Session.Take(1, TCourseMessageType::Ready).empty());
  Clock.Advance(TCourseSharing::kOfferInterval);
  Sharing.Service();
  EXPECT_EQ(Session.Take(1, TCourseMessageType::Ready).size(), 1u);
  EXPECT_TRUE(Session.Take(1, TCourseMessageType::Request).empty());
  EXPECT_EQ(Game.Name, "Loop");
  EXPECT_TRUE(Game.Loaded.empty());
  // Offers of courses it lacks, in turn, list the player's courses once a session.
  for (int i = 0; i < 20; ++i) {
    Clock.Advance(TCourseSharing::kOfferInterval);
    offerOther(i);
  }
  // One interval passes before each offer, so all twenty are taken in turn. The single listing
  // also covers the very first offer, made before the flood.
  EXPECT_EQ(Session.Take(1, TCourseMessageType::Request).size(), 20u);
  EXPECT_EQ(Game.Listings, 1);
}

TEST_F(CourseSharingTest, AGuestGivesUpOnAHostThatStopsSending) {
  Session.Host = false;
  const std::string other = kCourse + "# another\n";
  Receive(1, BuildCourseOffer(ContentHash(other), static_cast<uint32_t>(other.size()), "Other"));
  Sharing.Service();
  // Only the first of several pieces arrives, which leaves the transfer open when the host falls
  // silent.
  Receive(1, BuildCoursePieces(ContentHash(other), other).front());
  Clock.Advance(TCourseReceiver::kStallTime);
  Sharing.Service();
  EXPECT_EQ(Game.Leaves, 1);
  EXPECT_FALSE(Sharing.Receiving());
  EXPECT_EQ(Session.Take(1, TCourseMessageType::Refuse).size(), 1u);
}

TEST_F(CourseSharingTest, AGuestOfAHostThatNeverOffersRacesTheDefaultCourse) {
  Session.Host = false;
  Sharing.Service();
  // At exactly the limit the guest still waits; one millisecond more makes it give up on an offer.
  // The stall limit, by contrast, acts as soon as it is reached.
  Clock.Advance(TCourseSharing::kSilentGuestTime);
  Sharing.Service();
  EXPECT_EQ(Game.DefaultRaces, 0);
  Clock.Advance(1);
  Sharing.Service();
  EXPECT_EQ(Game.DefaultRaces, 1);
  Clock.Advance(TCourseSharing::kSilentGuestTime * 2);
  Sharing.Service();
  EXPECT_EQ(Game.DefaultRaces, 1);
}

}  // namespace
}  // namespace velmora
