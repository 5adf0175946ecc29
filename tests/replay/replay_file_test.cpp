// Replay and ghost files: what is written reads back the same, and anything else is refused
// with its reason, without sizing anything by what the file claims.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "replay/byte_io.h"
#include "replay/ghost_lap.h"
#include "replay/replay_file.h"

namespace velmora {
namespace {

// States is one flat list, frame by frame with the cars in order inside each, so car c of frame f
// sits at index 2f + c. PosX is that same number, so a decoder that swaps cars or frames shows up
// at once.
TReplay SmallReplay(size_t frames) {
  TReplay r;
  r.CourseHash = std::string(64, 'e');
  r.CourseName = "map1.dat";
  r.StartedAt = 1781234567;
  r.Laps = 2;
  r.Facts = {{"winner", "Ann"}};
  r.Cars = {{1000001, 1, "Ann", false}, {1000002, 3, "Computer 2", true}};
  for (size_t f = 0; f < frames; ++f) {
    for (size_t c = 0; c < r.Cars.size(); ++c) {
      TCarState s;
      s.CarId = static_cast<float>(r.Cars[c].CarID);
      s.PosX = static_cast<float>(f) * 2.0f + static_cast<float>(c);
      s.DirZ = 1;
      s.Speed = static_cast<float>(f);
      r.States.push_back(s);
    }
  }
  r.Events = {{0, TReplayEventKind::Start, 0, 5, ""},
              {1500, TReplayEventKind::Chat, 1000001, 0, "Ann: hello"},
              {2000, TReplayEventKind::Lap, 1000002, 1900, ""}};
  return r;
}

// The bytes with a new checksum: what a hostile file that passes the checksum looks like.
std::string Resealed(std::string bytes) {
  // The old checksum has to go first, or the new one would cover it and the decoder would take it
  // for body. The input must hold at least 64 bytes, since the unsigned subtraction wraps below
  // that.
  bytes.resize(bytes.size() - 64);
  AppendChecksum(bytes);
  return bytes;
}

TEST(ReplayFile, ReadsBackWhatItWroteInEitherVersion) {
  const TReplay r = SmallReplay(10);
  for (const bool compressed : {true, false}) {
  SCOPED_TRACE(compressed ? "compressed" : "plain, as older builds wrote it");
  const std::string bytes = compressed ? EncodeReplay(r) : EncodePlainReplay(r);
  const TReplay back = DecodeReplay(bytes);
  EXPECT_EQ(back.CourseHash, r.CourseHash);
  EXPECT_EQ(back.CourseName, r.CourseName);
  EXPECT_EQ(back.StartedAt, r.StartedAt);
  EXPECT_EQ(back.Laps, 2);
  EXPECT_EQ(back.Fact("winner"), "Ann");
  ASSERT_EQ(back.Cars.size(), 2u);
  EXPECT_EQ(back.Cars[1].Name, "Computer 2");
  EXPECT_EQ(back.Cars[1].Body, 3);
  EXPECT_TRUE(back.Cars[1].Computer);
  ASSERT_EQ(back.FrameCount(), 10u);
  // State 13 is car 1 of frame 6: 2 * 6 + 1. The check between frames below takes the same car
  // halfway from PosX 1 in frame 0 to PosX 3 in frame 1, hence 2.
  EXPECT_EQ(back.States[13].PosX, r.States[13].PosX);
  ASSERT_EQ(back.Events.size(), 3u);
  EXPECT_EQ(back.Events[1].Text, "Ann: hello");
  EXPECT_EQ(back.Events[2].Value, 1900);
  // Between two frames the car is between its two places.
  EXPECT_FLOAT_EQ(back.StateAt(1, 0.5 / kReplaySampleRate).PosX, 2.0f);
  EXPECT_EQ(DecodeReplayHeader(bytes).Cars.size(), 2u);
  // Compared exactly, not nearly: neither layout may round a float.
  for (size_t i = 0; i < r.States.size(); ++i) {
    ASSERT_EQ(back.States[i].PosX, r.States[i].PosX) << i;
    ASSERT_EQ(back.States[i].Speed, r.States[i].Speed) << i;
    ASSERT_EQ(back.States[i].CarId, r.States[i].CarId) << i;
  }
  }
  // A recording with cars and events but no frames is still valid.
  EXPECT_TRUE(DecodeReplay(EncodeReplay(SmallReplay(0))).States.empty());
}

// Compressed, a file's hostile parts sit inside the body: its stated size and the stream.
TEST(ReplayFile, RefusesADamagedCompressedBody) {
  const std::string good = EncodeReplay(SmallReplay(40));
  // The name is 10 characters long and the stated size follows it directly, so this is the size's
  // lowest byte.
  const size_t sizeAt = EncodeReplay(SmallReplay(40)).find(std::string("Computer 2")) + 10;
  std::string huge = good;
  // Read little-endian, the eight bytes say 2^48 - 1, while the stream behind them is untouched.
  huge.replace(sizeAt, 8, std::string("\xff\xff\xff\xff\xff\xff\x00\x00", 8));
  std::string shorter = good;
  // The stated size no longer matches what the intact stream unpacks to.
  shorter[sizeAt] = static_cast<char>(shorter[sizeAt] - 1);
  std::string stream = good;
  // Counted back over the 64 checksum bytes, this is the third byte from the end of the stream.
  stream[good.size() - 64 - 3] ^= 0x55;
  const std::pair<std::string, const char*> cases[] = {
      {Resealed(huge), "too large"},
      {Resealed(shorter), "compressed frames are damaged"},
      {Resealed(stream), "compressed frames are damaged"},
      {Resealed(good.substr(0, good.size() - 64 - 5) + good.substr(good.size() - 64)), "compressed frames are damaged"},
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    try {
      DecodeReplay(bytes);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "taken";
    } catch (const TFileFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
}

TEST(ReplayFile, RefusesDamagedAndHostileFilesSayingWhy) {
  // The plain layout puts every field at a place of its own to damage.
  const std::string good = EncodePlainReplay(SmallReplay(4));
  // Without frames no states lie between the frame count and the events, so the place can be
  // counted from the end: checksum 64, event count 4, three events of 19 fixed bytes, 10 for the
  // chat text, and the 4 of the frame count itself. What precedes the count is the same for any
  // number of frames, so the offset also fits the four-frame file.
  const size_t frameCountAt = EncodePlainReplay(SmallReplay(0)).size() - 64 - 4 - 4 - 3 * 19 - 10;
  std::string hugeFrames = good;
  // 0x7fffffff frames, little-endian, where the file holds four.
  hugeFrames.replace(frameCountAt, 4, std::string("\xff\xff\xff\x7f", 4));
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x20;
  std::string nan = good;
  // Steps over the 4-byte frame count and the state's CarId; the bytes are 0x7fc00000, a quiet
  // NaN.
  nan.replace(frameCountAt + 4 + 4, 4, std::string("\x00\x00\xc0\x7f", 4));  // PosX of the first state
  std::string version = good;
  version[15] = 3;
  std::string kind = good;
  kind[good.size() - 64 - 19 + 4] = 9;  // the last event's kind (its text is empty)

  struct TCase {
    const char* What;
    std::string Bytes;
    const char* Reason;
  };
  // Resealed cases carry a matching checksum, so only the check named by Reason can refuse them;
  // the truncated and flipped ones keep a stale checksum on purpose. In the last case Resealed
  // strips the old checksum, leaving "xx" between the last event and the new one.
  const TCase cases[] = {
      {"empty", "", "not a replay file"},
      {"another kind of file", "velmora records 1\n", "not a replay file"},
      {"truncated", good.substr(0, good.size() - 100), "checksum does not match"},
      {"one bit changed", flipped, "checksum does not match"},
      {"frame count beyond the file", Resealed(hugeFrames), "frames cannot fit"},
      {"a state that is not a number", Resealed(nan), "not finite"},
      {"a newer version", Resealed(version), "version 3"},
      {"an unknown event", Resealed(kind), "unknown kind 9"},
      {"bytes after the end", Resealed(good.substr(0, good.size() - 64) + "xx" + good.substr(good.size() - 64)), "follow the events"},
  };
  // Guards the offset arithmetic: if the layout changes, the test stops here instead of damaging
  // the wrong bytes.
  ASSERT_EQ(std::string_view(good).substr(frameCountAt, 4), std::string_view("\x04\x00\x00\x00", 4));
  tests::TTempFolder folder;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      DecodeReplay(c.Bytes);
      ADD_FAILURE() << "taken";
    } catch (const TFileFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
    // The same name is overwritten for each case, and the temporary stream closes at the end of
    // its statement, before the file is read.
    const std::string file = folder.File("bad.replay");
    std::ofstream(file, std::ios::binary) << c.Bytes;
    try {
      ReadReplayFile(file);
      ADD_FAILURE() << "taken";
    } catch (const TReplayFileError& e) {
      // The file reader's error must add the path and still keep the decoder's reason.
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
  }
}

TEST(GhostFile, ReadsBackWhatItWroteAndRefusesTheRest) {
  TGhostLap g;
  g.CourseHash = std::string(64, 'f');
  g.Body = 2;
  g.LapMs = 61250;
  for (int i = 0; i < 5; ++i) g.Poses.push_back({static_cast<float>(i) * 3.0f, 1, 0, 1, 0, 0, 90});
  const std::string bytes = EncodeGhost(g);
  const TGhostLap back = DecodeGhost(bytes);
  EXPECT_EQ(back.CourseHash, g.CourseHash);
  EXPECT_EQ(back.Body, 2);
  EXPECT_EQ(back.LapMs, 61250);
  ASSERT_EQ(back.Poses.size(), 5u);
  // Poses lie 3 apart, so 1.5 samples in gives 4.5. A time past the end holds the last pose, 4 * 3
  // = 12.
  EXPECT_FLOAT_EQ(back.PoseAt(1.5 / kReplaySampleRate).PosX, 4.5f);
  EXPECT_FLOAT_EQ(back.PoseAt(100).PosX, 12.0f);

  std::string many = bytes;
  // Each pose is 7 floats, 28 bytes, and the 4-byte count stands right before the five of them.
  const size_t countAt = bytes.size() - 64 - 5 * 28 - 4;
  // Claims 65536 poses where five follow.
  many.replace(countAt, 4, std::string("\x00\x00\x01\x00", 4));
  for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), Resealed(many), std::string("VELMORA GHOST\n")}) {
    EXPECT_THROW(DecodeGhost(bad), TFileFormatError);
  }
}

}  // namespace
}  // namespace velmora
