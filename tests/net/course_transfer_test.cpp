// The host's course as a guest receives it: the wire messages, and the receiver's checks.
#include "net/course_transfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/content_hash.h"
#include "common/temp_folder.h"
#include "world/course_summary.h"

namespace velmora {
namespace {

// Builds course messages, reads them back through the parser and hands them to a receiver, then
// checks the step it answers with. A transfer starts with an offer, which is answered with Use
// when the course is already at hand, Request when it must be sent, or Fail. Pieces then follow in
// order, and the last one brings Use or Fail. The receiver's tests share a fixture with a
// temporary cache folder, a clock moved by hand and a lookup for the player's own files. Every
// message to the receiver goes through Parsed, so it has passed the wire format first.
TCourseMessage Parsed(const std::vector<uint8_t>& bytes) {
  const std::optional<TCourseMessage> message = ParseCourseMessage(bytes.data(), bytes.size());
  EXPECT_TRUE(message.has_value());
  // A failed parse is already recorded above; falling back to a default message lets the calling
  // test go on instead of throwing on an absent value.
  return message.value_or(TCourseMessage{});
}

// The parser turns down an offer whose hash field is not a content hash, so the messages need a
// real one.
const std::string kHash = ContentHash("x");

TEST(CourseMessages, EachTypeReadsBackAsBuilt) {
  const TCourseMessage offer = Parsed(BuildCourseOffer(kHash, 1234, "Paperclip"));
  EXPECT_EQ(offer.Type, TCourseMessageType::Offer);
  EXPECT_EQ(offer.Hash, kHash);
  EXPECT_EQ(offer.Size, 1234u);
  EXPECT_EQ(offer.Name, "Paperclip");
  // The explicit length of 3 keeps the zero byte and the b after it; built from the bare literal,
  // the string would end after the a.
  const TCourseMessage piece = Parsed(BuildCoursePiece(kHash, 16384, std::string("a\0b", 3)));
  EXPECT_EQ(piece.Offset, 16384u);
  EXPECT_EQ(piece.Bytes, std::string("a\0b", 3));
  EXPECT_EQ(Parsed(BuildCourseRefuse(kHash, "no")).Reason, "no");
  EXPECT_EQ(Parsed(BuildCourseRequest(kHash)).Type, TCourseMessageType::Request);
  EXPECT_EQ(Parsed(BuildCourseReady(kHash)).Type, TCourseMessageType::Ready);

  // The pieces of a file cover it in order, none larger than the bound.
  const std::string file(kCoursePieceBytes * 2 + 5, 'P');
  std::string joined;
  for (const std::vector<uint8_t>& bytes : BuildCoursePieces(kHash, file)) {
    // The parser rejects a piece past the bound, so Parsed also checks the size of each piece
    // here.
    const TCourseMessage p = Parsed(bytes);
    // Each offset must equal the bytes joined so far, which rules out gaps, overlaps and pieces
    // out of order.
    EXPECT_EQ(p.Offset, joined.size());
    joined += p.Bytes;
  }
  EXPECT_EQ(joined, file);
}

TEST(CourseMessages, MalformedMessagesAreNothing) {
  std::vector<std::vector<uint8_t>> bad;
  std::vector<uint8_t> offer = BuildCourseOffer(kHash, 10, "Name");
  bad.emplace_back(offer.begin(), offer.end() - 1);            // name shorter than its length
  bad.push_back(offer);
  bad.back().push_back('!');                                   // bytes after the end
  bad.push_back(BuildCourseOffer("not a hash", 10, "Name"));   // no content hash
  std::vector<uint8_t> piece = BuildCoursePiece(kHash, 0, std::string(kCoursePieceBytes + 1, 'P'));
  bad.push_back(piece);                                        // a piece past the bound
  std::vector<uint8_t> type = BuildCourseReady(kHash);
  // The type is the byte at index 4; the rest of the message stays valid, so only the type can be
  // the cause of the refusal.
  type[4] = 99;                                                // an unknown type
  bad.push_back(type);
  // With an empty name the message ends in the name's four-byte length, which is cut off and
  // written anew below, low byte first.
  std::vector<uint8_t> longName = BuildCourseOffer(kHash, 10, "");
  longName.resize(longName.size() - 4);
  for (const uint32_t length : {0xFFFFFFFFu}) {
    for (int i = 0; i < 4; ++i) longName.push_back(static_cast<uint8_t>(length >> (8 * i)));
  }
  bad.push_back(longName);                                     // a huge length field
  for (const std::vector<uint8_t>& bytes : bad) {
    EXPECT_FALSE(ParseCourseMessage(bytes.data(), bytes.size()));
  }
  // An empty message may come with a null pointer, so the length has to be looked at before any
  // byte.
  EXPECT_FALSE(IsCourseMessage(nullptr, 0));
}

class CourseReceiverTest : public ::testing::Test {
 protected:
  tests::TTempFolder Temp;  // before the receiver, which keeps its folder's name
  std::string Cache() const { return Temp.File("cache") + "/"; }
  TManualClock Clock;
  // The lookup reads LocalHash and LocalFile each time it is called, so a test can set them after
  // the receiver is built. Both are declared below the receiver and constructed after it, so the
  // receiver's constructor must not call the lookup.
  TCourseReceiver Receiver{Clock, Cache(), [this](const std::string& hash) { return hash == LocalHash ? LocalFile : ""; }};

  TCourseStep OfferOf(const std::string& bytes, const std::string& name = "Loop") {
    return Receiver.Offer(Parsed(BuildCourseOffer(ContentHash(bytes), static_cast<uint32_t>(bytes.size()), name)));
  }
  // Hash, offset and bytes are free of each other here, so a test can send a piece that does not
  // fit the running transfer.
  TCourseStep PieceOf(const std::string& hash, uint32_t offset, const std::string& bytes) {
    return Receiver.Piece(Parsed(BuildCoursePiece(hash, offset, bytes)));
  }

  std::string LocalHash;
  std::string LocalFile;
};

// Three pieces long, of a few objects.
const std::string kCourse = "!GOALLINE 1,0\n--" + std::string(40000, ' ') + "-\n";

TEST_F(CourseReceiverTest, ACourseTheGuestLacksArrivesInPiecesAndIsKeptUnderItsHash) {
  ASSERT_EQ(OfferOf(kCourse).Action, TCourseStep::TAction::Request);
  const std::string hash = ContentHash(kCourse);
  TCourseStep step;
  for (const std::vector<uint8_t>& bytes : BuildCoursePieces(hash, kCourse)) {
    // This looks at the step of the piece before, or at the default step on the first round, so
    // any piece but the last must answer None.
    EXPECT_EQ(step.Action, TCourseStep::TAction::None);
    step = Receiver.Piece(Parsed(bytes));
  }
  ASSERT_EQ(step.Action, TCourseStep::TAction::Use) << step.Reason;
  EXPECT_EQ(step.File, Cache() + hash + ".dat");
  std::ifstream in(step.File, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kCourse);
  EXPECT_FALSE(Receiver.Receiving());

  // The next offer of it needs no transfer; a cached copy changed on disk is fetched again.
  EXPECT_EQ(OfferOf(kCourse).Action, TCourseStep::TAction::Use);
  // The file keeps its name, so the Request that follows shows that a cached copy is judged by its
  // content and not by its name alone.
  std::ofstream(step.File, std::ios::binary) << "tampered";
  EXPECT_EQ(OfferOf(kCourse).Action, TCourseStep::TAction::Request);
}

TEST_F(CourseReceiverTest, AFileOfThePlayersOwnWithTheHashIsUsedAsItIs) {
  LocalHash = ContentHash(kCourse);
  LocalFile = "/somewhere/mine.dat";
  const TCourseStep step = OfferOf(kCourse);
  EXPECT_EQ(step.Action, TCourseStep::TAction::Use);
  // The step carries the path just as the lookup gave it, not one in the cache folder.
  EXPECT_EQ(step.File, LocalFile);
}

TEST_F(CourseReceiverTest, AHostileHostsCourseIsRefusedWithAReason) {
  const std::string hash = ContentHash(kCourse);
  const std::string refused = std::string(kMaxCourseObjects + 1, 'P');
  // Within the loader's bound, yet far too dear for a course handed out over the network.
  const std::string tooDear = "!GOALLINE 0,0\n" + std::string(kMaxReceivedCourseObjects, 'P') + "\n";
  // Sends all the pieces whatever the steps say and returns only the last step, so a case using it
  // expects the verdict on the final piece.
  const auto received = [&](const std::string& bytes) {
    OfferOf(bytes);
    TCourseStep step;
    for (const std::vector<uint8_t>& piece : BuildCoursePieces(ContentHash(bytes), bytes)) {
      step = Receiver.Piece(Parsed(piece));
    }
    return step;
  };
  struct TCase {
    const char* What;
    std::function<TCourseStep()> Run;
    const char* Reason;
  };
  // The cases run in this order on one receiver, so each must leave no transfer running for the
  // next; the loop below checks that after every case.
  const std::vector<TCase> cases = {
      {"oversize", [&] { return Receiver.Offer(Parsed(BuildCourseOffer(hash, kMaxCourseFileBytes + 1, "Big"))); },
       "larger than 4096 KiB"},
      {"out of order",
       [&] {
         OfferOf(kCourse);
         // The first piece is left out: this one starts at kCoursePieceBytes while the receiver
         // still holds 0 bytes.
         return PieceOf(hash, kCoursePieceBytes, kCourse.substr(kCoursePieceBytes, kCoursePieceBytes));
       },
       "out of order"},
      {"more than announced",
       [&] {
         Receiver.Offer(Parsed(BuildCourseOffer(hash, 10, "Loop")));
         // Ten bytes were announced and eleven arrive, in a piece that is well formed and starts
         // at the right offset.
         return PieceOf(hash, 0, kCourse.substr(0, 11));
       },
       "larger than the host announced"},
      {"wrong hash",
       [&] {
         Receiver.Offer(Parsed(BuildCourseOffer(hash, static_cast<uint32_t>(kCourse.size()), "Loop")));
         std::string other = kCourse;
         // Index 20 lies in the run of spaces after the 14-byte first line and two dashes.
         // Swapping one space for a P keeps the length, so order and size checks pass and only the
         // hash of the whole file differs.
         other[20] = 'P';
         TCourseStep step;
         for (const std::vector<uint8_t>& bytes : BuildCoursePieces(hash, other)) step = Receiver.Piece(Parsed(bytes));
         return step;
       },
       "does not match its hash"},
      {"loader refuses", [&] { return received(refused); }, "more than 100000 tiles"},
      {"too many objects for the network", [&] { return received(tooDear); }, "a course from the network may have"},
  };
  for (const TCase& c : cases) {
    const TCourseStep step = c.Run();
    EXPECT_EQ(step.Action, TCourseStep::TAction::Fail) << c.What;
    EXPECT_NE(step.Reason.find(c.Reason), std::string::npos) << c.What << ": " << step.Reason;
    EXPECT_FALSE(Receiver.Receiving()) << c.What;
  }
  // Nothing refused was kept.
  EXPECT_FALSE(std::filesystem::exists(Cache() + ContentHash(refused) + ".dat"));
  EXPECT_FALSE(std::filesystem::exists(Cache() + ContentHash(tooDear) + ".dat"));
  // One object fewer is a course like any other.
  EXPECT_EQ(received("!GOALLINE 0,0\n" + std::string(kMaxReceivedCourseObjects - 1, 'P') + "\n").Action,
            TCourseStep::TAction::Use);
}

TEST_F(CourseReceiverTest, AHostThatStopsSendingIsGivenUpOnAfterTheStallTime) {
  ASSERT_EQ(OfferOf(kCourse).Action, TCourseStep::TAction::Request);
  // A drip of pieces keeps the transfer alive only while each comes within the stall time.
  Clock.Advance(TCourseReceiver::kStallTime - 1);
  EXPECT_EQ(Receiver.Service().Action, TCourseStep::TAction::None);
  PieceOf(ContentHash(kCourse), 0, kCourse.substr(0, kCoursePieceBytes));
  // Nearly twice the stall time has now passed since the offer, but only kStallTime - 1 since the
  // piece above, so the wait must count from the last piece.
  Clock.Advance(TCourseReceiver::kStallTime - 1);
  EXPECT_EQ(Receiver.Service().Action, TCourseStep::TAction::None);
  // An empty piece is no progress.
  PieceOf(ContentHash(kCourse), kCoursePieceBytes, "");
  // This completes the stall time since the last piece with content. Had the empty piece restarted
  // the wait, the next call would still answer None.
  Clock.Advance(1);
  const TCourseStep step = Receiver.Service();
  EXPECT_EQ(step.Action, TCourseStep::TAction::Fail);
  EXPECT_NE(step.Reason.find("nothing of it arrived for 15 s"), std::string::npos) << step.Reason;
  EXPECT_FALSE(Receiver.Receiving());
  // The failure is reported once; with the transfer gone, later calls have nothing to time out.
  EXPECT_EQ(Receiver.Service().Action, TCourseStep::TAction::None);
}

TEST_F(CourseReceiverTest, TheOfferedNameIsMadeSafeToShow) {
  // The explicit length carries the zero byte and what follows it into the name, which a plain
  // literal would cut short.
  OfferOf(kCourse, std::string("Loop\r\nHosty> hi\x1b[2J\0!", 22));
  EXPECT_EQ(Receiver.Name().find_first_of(std::string("\r\n\x1b\0", 4)), std::string::npos) << Receiver.Name();
  // Carriage return and line feed each become one space, so the four letters of Loop and two
  // spaces make the six characters compared.
  EXPECT_EQ(Receiver.Name().substr(0, 6), "Loop  ");
}

TEST_F(CourseReceiverTest, PiecesOfAnEarlierOfferAreIgnored) {
  OfferOf("!GOALLINE 0,0\n-\n");
  ASSERT_EQ(OfferOf(kCourse).Action, TCourseStep::TAction::Request);
  // Offset 0 is just what the new transfer waits for, so the hash alone tells that this piece
  // belongs to the earlier offer.
  EXPECT_EQ(PieceOf(ContentHash("!GOALLINE 0,0\n-\n"), 0, "!GOALLINE 0,0\n-\n").Action, TCourseStep::TAction::None);
  EXPECT_TRUE(Receiver.Receiving());
}

}  // namespace
}  // namespace velmora
