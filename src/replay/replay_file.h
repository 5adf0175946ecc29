#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "replay/replay.h"

namespace velmora {

// The most a replay file may hold; a longer race keeps its events but no more frames.
constexpr size_t kMaxReplayBytes = size_t{128} << 20;
constexpr size_t kMaxReplayCars = 64;

// The file: a magic line with its version, the header (course hash and name, start, laps,
// facts, cars), then the body's size and the body zstd-compressed: the frames (laid out by
// PackReplayFrames) and the events; and the ContentHash of all that as 64 hex digits at the
// end. The header stays uncompressed, so a list reads it from the file's first bytes.
std::string EncodeReplay(const TReplay& AReplay);
// The first version of the file, which the game still reads: the frames of 44-byte car states
// and the events follow the header as they are. For files of older builds in tests and tools.
std::string EncodePlainReplay(const TReplay& AReplay);
// Throws TFileFormatError saying why the bytes are not a replay; allocates only what the
// bytes given can hold.
TReplay DecodeReplay(std::string_view ABytes);

// The header alone (no frames or events), from the start of a file, for a list of replays;
// the checksum is not checked. Throws TFileFormatError.
TReplay DecodeReplayHeader(std::string_view ABytes);

// Reading and writing files; the message of a failure names the file and the reason.
class TReplayFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
TReplay ReadReplayFile(const std::string& AFileName);
TReplay ReadReplayHeaderFile(const std::string& AFileName);
void WriteReplayFile(const std::string& AFileName, const TReplay& AReplay);

}  // namespace velmora
