#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// When a finished race starts again by itself. The race is over for the standings the moment
// the first car has its laps, but the cars behind keep racing: a new player, who is always last
// at first, would otherwise never see a finish of their own.
enum class TRaceEndRule : uint8_t {
  EveryCarHome,   // wait for every car (up to a bound), the default
  AfterWinner,    // the old rule: a fixed while after the winner
};

inline constexpr uint32_t kRestartAfterWinnerMs = 10000;
// However slow the last car, or stuck: nobody waits longer than this for the next race.
inline constexpr uint32_t kLongestWaitForTheFieldMs = 60000;
// Time for the last car home to see its own row before the grid forms again.
inline constexpr uint32_t kPauseAfterLastCarHomeMs = 5000;

// ms from the winner's finish to the restart. ALastHomeMs: when every car had its laps, in ms
// after the winner's finish; nothing while a car is still out.
uint32_t RestartDelayMs(TRaceEndRule ARule, std::optional<uint32_t> ALastHomeMs);

// The end of one race: told of the finish, of each car home and of whether every car is home,
// it answers who came home in what order and when the restart is due. Times are the game clock's tick counts (ms), which wrap.
class TRaceEndWatch {
 public:
  // The first car has its laps; a later call (every car that crosses the line raises the
  // finish again) keeps the first moment.
  // ARule is how this race ends, taken at its finish: the pedals stopped or not by it then,
  // so a change in Options counts from the next finish, not halfway through this one.
  void WinnerHome(uint32_t ANowMs, TRaceEndRule ARule);
  // A new host took over the finished race: it cannot know when the old host meant to restart,
  // so the waits count again from now, as if the winner had just come home.
  void HostTakenOver(uint32_t ANowMs);
  // Called while the race is finished, as often as is convenient; the first true counts.
  void Observe(bool AEveryCarHome, uint32_t ANowMs);
  // The race starts again (or the game ends): nothing is pending.
  void Clear();

  // A car has its laps, seen here; the order of these calls is the order of arrival (lap
  // times alone cannot give it: a car's lap clock starts when it crosses the line).
  void CarHome(int32_t ACarId);
  // 0 for the first car home, -1 for one not seen home.
  int HomePlace(int32_t ACarId) const;

  bool Finished() const { return FWinnerAt.has_value(); }
  // ms until the restart is due (0: now); nothing before a finish.
  std::optional<uint32_t> MsUntilRestart(TRaceEndRule ARule, uint32_t ANowMs) const;
  // The same by the rule taken at the finish.
  std::optional<uint32_t> MsUntilRestart(uint32_t ANowMs) const { return MsUntilRestart(FRule, ANowMs); }

 private:
  std::optional<uint32_t> FWinnerAt;     // tick count (ms)
  TRaceEndRule FRule = TRaceEndRule::EveryCarHome;
  std::optional<uint32_t> FLastHomeMs;   // ms after FWinnerAt
  std::vector<int32_t> FHome;            // car ids, first home first
};

// The finish panel's last line while the restart is pending: "Next race in 12 s", rounded up
// so it never reads 0 before the grid forms.
std::string RestartCountdownText(uint32_t AMsLeft);

}  // namespace velmora
