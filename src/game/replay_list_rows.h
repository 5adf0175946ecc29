#pragma once
#include <cstddef>
#include <string>

#include "replay/replay_catalogue.h"

namespace velmora {

// A row of the Watch Replay list: "2026-12-16 01:55  map1  2:35  4 cars  won by Nina", a
// damaged file as "20261216-010000.replay  damaged". The course name is cut so the row fits.
std::string ReplayRowCaption(const TReplayEntry& AEntry);

// The rows the list shows of ACount replays, from the newest, APageRows at a time: the first
// of them, clamped so a shorter list (a replay deleted from the last page) shows its end.
std::size_t ReplayPageStart(std::size_t AFirst, std::size_t ACount, std::size_t APageRows);

}  // namespace velmora
