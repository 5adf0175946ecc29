/*
 * Turns a whole replay into the bytes of its file and back. A file is the magic line, version and
 * header, then a body of frames and events, then a checksum over what precedes it. EncodeReplay
 * writes the compressed version, EncodePlainReplay the plain one, and DecodeReplay reads both by
 * sharing the code after the body is unpacked. Writer and reader name no fields in the file, so
 * both must keep the same order. The functions that take a file name turn format errors into
 * TReplayFileError with that name in the message.
 */
#include "replay/replay_file.h"

#include <cmath>
#include <fstream>

#include "common/atomic_file.h"
#include "common/content_hash.h"
#include "replay/byte_io.h"
#include "replay/replay_compression.h"

namespace velmora {

namespace {

constexpr std::string_view kMagic = "VELMORA REPLAY\n";
// 1: frames and events as they are. 2: the same header, then frames (PackReplayFrames) and
// events compressed as one body, some six times smaller. Both are read.
constexpr uint32_t kPlainVersion = 1;
constexpr uint32_t kVersion = 2;
constexpr size_t kMaxName = 256;
// The writer cuts to these limits and the reader refuses what goes beyond them, so lowering one
// makes replays already written unreadable.
constexpr size_t kMaxFacts = 64;
constexpr size_t kMaxEventText = 1024;
constexpr size_t kHeaderPrefix = 64 << 10;  // bytes read for a list entry: far more than a header
constexpr uint64_t kEventBytes = 4 + 1 + 4 + 8 + 2;  // the least one event takes

void WriteHeader(TByteWriter& w, const TReplay& r, uint32_t version) {
  w.Raw(kMagic);
  w.U32(version);
  w.Text(r.CourseHash);
  w.Text(r.CourseName.substr(0, kMaxName));
  w.I64(r.StartedAt);
  w.I32(r.Laps);
  w.U16(kReplaySampleRate);
  // The count written and the loop use the same cut number: of 70 facts 64 are stored, and the
  // reader finds 64.
  const size_t facts = std::min(r.Facts.size(), kMaxFacts);
  w.U16(static_cast<uint16_t>(facts));
  for (size_t i = 0; i < facts; ++i) {
    w.Text(r.Facts[i].first.substr(0, kMaxName));
    w.Text(r.Facts[i].second.substr(0, kMaxName));
  }
  w.U16(static_cast<uint16_t>(r.Cars.size()));
  for (const TReplayCar& car : r.Cars) {
    w.I32(car.CarID);
    w.U8(static_cast<uint8_t>(car.Body));
    w.U8(car.Computer ? 1 : 0);
    w.Text(car.Name.substr(0, kMaxName));
  }
}

// Leaves the reader at the first byte after the header and hands back the version, which tells the
// caller how the body is laid out.
TReplay ReadHeader(TByteReader& in, uint32_t& version) {
  if (in.Left() < kMagic.size() || in.Raw(kMagic.size()) != kMagic) throw TFileFormatError("it is not a replay file");
  version = in.U32();
  if (version != kVersion && version != kPlainVersion) {
    throw TFileFormatError("it is of version " + std::to_string(version) + ", newer than " + std::to_string(kVersion));
  }
  TReplay r;
  r.CourseHash = in.Text(64);
  if (!IsContentHash(r.CourseHash)) throw TFileFormatError("its course hash is not one");
  r.CourseName = in.Text(kMaxName);
  r.StartedAt = in.I64();
  r.Laps = in.I32();
  if (r.Laps < 0) throw TFileFormatError("it holds a negative number of laps");
  // Frame f stands for f / kReplaySampleRate seconds, so states sampled at another rate would play
  // at the wrong speed.
  if (in.U16() != kReplaySampleRate) throw TFileFormatError("its frame rate is not " + std::to_string(kReplaySampleRate) + " Hz");
  const uint16_t facts = in.U16();
  if (facts > kMaxFacts) throw TFileFormatError("it holds too many facts");
  for (uint16_t i = 0; i < facts; ++i) {
    // The key is read in a statement of its own because C++ does not fix the order in which
    // arguments are evaluated; two reads in one call could swap key and value.
    std::string key = in.Text(kMaxName);
    r.Facts.emplace_back(std::move(key), in.Text(kMaxName));
  }
  const uint16_t cars = in.U16();
  // At least one car also means that the size of a frame, worked out from the car count later, is
  // never zero.
  if (cars == 0 || cars > kMaxReplayCars) throw TFileFormatError("it holds " + std::to_string(cars) + " cars");
  for (uint16_t i = 0; i < cars; ++i) {
    TReplayCar car;
    car.CarID = in.I32();
    car.Body = in.U8();
    if (car.Body < 1 || car.Body > 3) throw TFileFormatError("a car has an unknown body");
    car.Computer = in.U8() != 0;
    car.Name = in.Text(kMaxName);
    // Asked before the car is added, so it is compared with the earlier cars only. Ids must be
    // unique for CarIndex and the events to point at one car.
    if (r.CarIndex(car.CarID) >= 0) throw TFileFormatError("two cars have the id " + std::to_string(car.CarID));
    r.Cars.push_back(std::move(car));
  }
  return r;
}

// Neither an infinity nor a NaN passes, in any of the ten numbers listed.
bool Finite(const TCarState& s) {
  for (const float v : {s.PosX, s.PosY, s.PosZ, s.DirX, s.DirY, s.DirZ, s.Speed, s.LapCount, s.BestLap, s.LastLap}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

namespace {

// Frames and events, in the layout of the version given.
std::string EncodeBody(const TReplay& AReplay, uint32_t version) {
  TByteWriter body;
  const size_t frames = AReplay.FrameCount();
  // Only whole frames are written: 11 states of two cars make 5 frames, so 10 states go out and
  // the last is left behind.
  const size_t states = frames * AReplay.Cars.size();
  body.U32(static_cast<uint32_t>(frames));
  if (version == kPlainVersion) {
    std::string& bytes = body.Bytes();
    const size_t start = bytes.size();
    bytes.resize(start + states * kCarStateSize);
    for (size_t i = 0; i < states; ++i) {
      EncodeCarState(AReplay.States[i], reinterpret_cast<uint8_t*>(bytes.data() + start + i * kCarStateSize));
    }
  } else {
    // Packed frames take as many bytes as plain ones, so DecodeReplay can work out their length in
    // the same way for both versions.
    body.Raw(PackReplayFrames(
        std::vector<TCarState>(AReplay.States.begin(), AReplay.States.begin() + static_cast<std::ptrdiff_t>(states)),
        AReplay.Cars.size()));
  }
  body.U32(static_cast<uint32_t>(AReplay.Events.size()));
  for (const TReplayEvent& e : AReplay.Events) {
    body.U32(e.TimeMs);
    body.U8(static_cast<uint8_t>(e.Kind));
    body.I32(e.CarID);
    body.F64(e.Value);
    body.Text(e.Text.substr(0, kMaxEventText));
  }
  // Bytes() gives a reference, so without the move the whole body would be copied.
  return std::move(body.Bytes());
}

}  // namespace

std::string EncodeReplay(const TReplay& AReplay) {
  const std::string body = EncodeBody(AReplay, kVersion);
  TByteWriter w;
  WriteHeader(w, AReplay, kVersion);
  // The size before compression goes in front of the compressed bytes; the reader needs it to
  // check and size its buffer.
  w.I64(static_cast<int64_t>(body.size()));
  w.Raw(CompressReplayBody(body));
  std::string& bytes = w.Bytes();
  // Comes last, so that it covers the header and the compressed body alike.
  AppendChecksum(bytes);
  return std::move(bytes);
}

std::string EncodePlainReplay(const TReplay& AReplay) {
  TByteWriter w;
  WriteHeader(w, AReplay, kPlainVersion);
  w.Raw(EncodeBody(AReplay, kPlainVersion));
  std::string& bytes = w.Bytes();
  AppendChecksum(bytes);
  return std::move(bytes);
}

TReplay DecodeReplay(std::string_view ABytes) {
  std::string_view body;
  // Tested before the checksum so that some other kind of file is called that, and not a damaged
  // replay.
  if (ABytes.size() < kMagic.size() || ABytes.substr(0, kMagic.size()) != kMagic) {
    throw TFileFormatError("it is not a replay file");
  }
  if (!SplitChecksum(ABytes, body)) throw TFileFormatError("its checksum does not match: it is damaged or truncated");
  TByteReader file(body);
  uint32_t version = 0;
  TReplay r = ReadHeader(file, version);
  // Declared out here because the reader below only views these bytes and uses them until the last
  // event is read.
  std::string unpacked;  // the decompressed body of a version-2 file
  if (version != kPlainVersion) {
    const int64_t size = file.I64();
    // The size comes from the file, so it is held to the limit before DecompressReplayBody
    // allocates that much. The sign is tested before the cast, which would turn -1 into a huge
    // number.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxReplayBytes) throw TFileFormatError("its frames are too large");
    unpacked = DecompressReplayBody(file.Raw(file.Left()), static_cast<size_t>(size));
  }
  TByteReader in(version != kPlainVersion ? std::string_view(unpacked) : file.Raw(file.Left()));
  const uint32_t frames = in.U32();
  // Kept in 64 bits so that the product with a 32-bit frame count is worked out in 64 bits too.
  const uint64_t frameBytes = kCarStateSize * r.Cars.size();
  in.Expect(frames, frameBytes, "frames");
  const std::string_view frameData = in.Raw(static_cast<size_t>(frames * frameBytes));
  if (version != kPlainVersion) {
    if (frames != 0) r.States = UnpackReplayFrames(frameData, r.Cars.size());
  } else {
    r.States.resize(static_cast<size_t>(frames) * r.Cars.size());
    for (size_t i = 0; i < r.States.size(); ++i) {
      r.States[i] = DecodeCarState(reinterpret_cast<const uint8_t*>(frameData.data() + i * kCarStateSize));
    }
  }
  for (const TCarState& s : r.States) {
    // Checked after both versions have been decoded, so neither can bring in a position or speed
    // that spoils later arithmetic.
    if (!Finite(s)) throw TFileFormatError("a car state holds a number that is not finite");
  }
  const uint32_t events = in.U32();
  in.Expect(events, kEventBytes, "events");
  r.Events.reserve(events);
  for (uint32_t i = 0; i < events; ++i) {
    TReplayEvent e;
    e.TimeMs = in.U32();
    const uint8_t kind = in.U8();
    // Checked before the cast, so Kind holds one of the named values, Start (1) to End (6). A new
    // kind needs this bound raised.
    if (kind < 1 || kind > 6) throw TFileFormatError("an event is of unknown kind " + std::to_string(kind));
    e.Kind = static_cast<TReplayEventKind>(kind);
    e.CarID = in.I32();
    e.Value = in.F64();
    if (!std::isfinite(e.Value)) throw TFileFormatError("an event's value is not finite");
    e.Text = in.Text(kMaxEventText);
    r.Events.push_back(std::move(e));
  }
  // The events must end exactly where the body does; leftover bytes mean that the counts and the
  // content disagree.
  if (in.Left() != 0) throw TFileFormatError(std::to_string(in.Left()) + " bytes follow the events");
  return r;
}

// Checks no checksum, since the bytes may be just the front of a file. The replay returned has its
// cars and facts but no states or events, so its FrameCount is 0.
TReplay DecodeReplayHeader(std::string_view ABytes) {
  TByteReader in(ABytes);
  uint32_t version = 0;
  return ReadHeader(in, version);
}

TReplay ReadReplayFile(const std::string& AFileName) {
  const auto bytes = ReadSmallFile(AFileName, kMaxReplayBytes);
  if (!bytes) {
    throw TReplayFileError("The replay " + AFileName + " cannot be read: it is missing, unreadable or larger than " +
                           std::to_string(kMaxReplayBytes >> 20) + " MiB");
  }
  try {
    return DecodeReplay(*bytes);
  } catch (const TFileFormatError& e) {
    throw TReplayFileError("The replay " + AFileName + " cannot be used: " + e.what());
  }
}

TReplay ReadReplayHeaderFile(const std::string& AFileName) {
  std::ifstream in(AFileName, std::ios::binary);
  std::string prefix(kHeaderPrefix, '\0');
  in.read(prefix.data(), static_cast<std::streamsize>(prefix.size()));
  // A file shorter than the prefix makes the read fail, which is normal here; the count of bytes
  // read is what matters. A file that did not open leaves an empty prefix, which ReadHeader
  // refuses as no replay.
  prefix.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  try {
    return DecodeReplayHeader(prefix);
  } catch (const TFileFormatError& e) {
    throw TReplayFileError("The replay " + AFileName + " cannot be used: " + e.what());
  }
}

void WriteReplayFile(const std::string& AFileName, const TReplay& AReplay) {
  // The bytes are complete before the file is touched, so a failure while encoding leaves an
  // earlier file of that name as it was.
  if (!WriteFileAtomically(AFileName, EncodeReplay(AReplay))) {
    throw TReplayFileError("The replay " + AFileName + " cannot be written");
  }
}

}  // namespace velmora
