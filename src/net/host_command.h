#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/race_state.h"

namespace velmora {

// The texts the host sends to carry its guests through a race: "Restart", "RaceEnabled:" with a
// race state's number, "CountDown:" with the seconds left.
std::string HostCommandRestart();
std::string HostCommandRaceEnabled(TRaceState ARaceState);
std::string HostCommandCountDown(int32_t ASecondsLeft);
// "Carless:" with a roster entry's id: that entry is in the session without a car (a dedicated
// host's own). Builds that do not know it ignore it, as it holds none of the other prefixes.
std::string HostCommandCarless(uint32_t AEntryID);

// What a guest makes of a host command. Letters a-z count as upper case. The three tests are
// independent, so one text may ask for more than one thing; they are to be carried out in the
// order of the fields.
//   Restart      the text is "RESTART", exactly.
//   RaceEnabled  the text holds "RACEENABLED:" anywhere; the number is everything after the
//                text's first 12 characters (so only a text that starts with the prefix gives a
//                number), 5 when that is not a whole number; only 0 to 3 are race states.
//   CountDown    likewise with "COUNTDOWN:" and 10 characters; any whole number, else 5.
struct THostCommand {
  bool Restart = false;
  std::optional<TRaceState> RaceEnabled;
  std::optional<int32_t> CountDown;
  //   Carless      the text starts with "CARLESS:" and a whole number above 0 follows.
  std::optional<uint32_t> Carless;
};

THostCommand ParseHostCommand(std::string_view AText);

}  // namespace velmora
