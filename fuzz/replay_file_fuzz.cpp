// Feeds arbitrary bytes to every reader of what a player keeps: a replay (whole, and its header
// for the list), a ghost lap and the records file. Each must refuse what it cannot read with
// TFileFormatError (or nothing, for the records), never crash or allocate past the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/byte_io.h"
#include "replay/ghost_lap.h"
#include "replay/lap_records.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"

namespace {

using namespace velmora;

// The checksum stops almost every mutation at the door; a hostile file carries a right one, so
// each input is also read with its own checksum appended, to reach the readers behind it.
void ReadReplayAndGhost(std::string_view bytes) {
  try {
    TReplayPlayer player(DecodeReplay(bytes));
    // What the game does with a replay it took: play it from the middle and list the standings.
    player.SeekTo(player.Duration() / 2);
    player.StandingsAt();
    player.RecentEvents(5);
    for (size_t i = 0; i < player.Replay().Cars.size(); ++i) player.Replay().StateAt(i, player.Time());
  } catch (const TFileFormatError&) {
  }
  try {
    const TGhostLap ghost = DecodeGhost(bytes);
    ghost.PoseAt(ghost.Duration() / 3);
  } catch (const TFileFormatError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadReplayAndGhost(bytes);
  std::string sealed(bytes);
  AppendChecksum(sealed);
  ReadReplayAndGhost(sealed);
  try {
    DecodeReplayHeader(bytes);
  } catch (const TFileFormatError&) {
  }
  if (const auto records = TLapRecords::FromText(std::string(bytes))) {
    // What was read writes out and reads back the same.
    if (!TLapRecords::FromText(records->ToText())) __builtin_trap();
  }
  return 0;
}
