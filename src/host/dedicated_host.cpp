/*
 * Runs the game's main form with blank input as a network host, one frame per call. The
 * constructor writes the options into the settings, builds the form and the network module and
 * hooks their events for the log; Open then presses the form's host button to start the session.
 * After that Frame has to be called steadily, with NextFrameIn giving the wait, until BeginStop
 * has been called and Closed answers true. The lobby decides when a race starts, and about once a
 * second the state goes to the status file, if one is named.
 */
#include "host/dedicated_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/atomic_file.h"
#include "common/error_handler.h"
#include "common/settings.h"
#include "input/input_states.h"
#include "game/main_window.h"
#include "host/socket_traffic.h"
#include "net/course_messages.h"
#include "net/network_module.h"
#include "net/session.h"
#include "world/car.h"

namespace velmora {
namespace {

constexpr double kFramePeriod = 1.0 / 60.0;  // s
constexpr double kStatusPeriod = 1.0;        // s between status file writes
constexpr int kStatusFormat = 1;
constexpr const char* kGoingAway = "This host is closing: the race goes on under another player";

// Bytes below 0x20 become '?', so a name with a line break can't begin a log line of its own. The
// cast matters where char is signed: the bytes of a UTF-8 name from 0x80 up would compare as
// negative and be replaced too.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return out;
}

std::string RaceStateName(TRaceState AState) {
  switch (AState) {
    case RS_Idle: return "paused";
    case RS_CountDown: return "countdown";
    case RS_Running: return "running";
    case RS_Finished: return "finished";
  }
  return "unknown";
}

// "1:02.345" from ms; "-" when there is no time.
std::string LapTimeText(double AMs) {
  // Written as a negated comparison so that NaN gets the dash as well.
  if (!(AMs > 0) || !std::isfinite(AMs)) return "-";
  // Rounded before it is split, so 59999.6 becomes 60000 and reads "1:00.000", not "0:60.000".
  const auto ms = static_cast<long long>(std::llround(AMs));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
  return text;
}

std::string Absolute(const std::string& AFile) {
  std::error_code ignored;
  return std::filesystem::absolute(AFile, ignored).string();
}

}  // namespace

TDedicatedHost::TDedicatedHost(const THostOptions& AOptions, const std::string& ADataFolder, TLog ALog)
    : FOptions(AOptions),
      FLog(std::move(ALog)),
      FFolder("", ADataFolder),
      FLobby(AOptions.StartWhen, AOptions.StartAfter) {
  // The options reach the game through the settings, so they are written before the form is
  // created. A negative skill leaves the stored one alone.
  WriteSetting("network", "port", std::to_string(FOptions.Port));
  WriteSetting("player", "name", FOptions.Name);
  WriteSetting("ai", "drivers", std::to_string(FOptions.Drivers));
  if (FOptions.Skill >= 0) WriteSetting("ai", "skill", std::to_string(FOptions.Skill));
  if (!FOptions.Courses.empty()) {
    WriteSetting("course", "file", Absolute(FOptions.Courses.front()));
    // The first course is the one raced now, so the next is index 1; the remainder keeps a list of
    // one at 0.
    FNextCourse = 1 % FOptions.Courses.size();
  }
  SetErrorHandler([this](const std::string& message) { FLog("error: " + Escaped(message)); });
  frm = std::make_unique<TfrmMain>(FClock);
  frm->PollInput = [] { return TInputStates{}; };
  Guarded([this] { frm->FormCreate(); });
  dm = std::make_unique<Tdm>(FClock, nullptr);
  dm->HostWithoutCar = true;
  // The host's own entry, which drives no car, takes one of the session's places.
  if (FOptions.Players > 0) dm->Session().MaxPlayers = static_cast<std::size_t>(FOptions.Players) + 1;
  dm->ShowMessageBox = [this](const std::string& text) { FLog("error: " + Escaped(text)); };
  frm->dm = dm.get();
  Guarded([this] { frm->FormShow(); });
  // What the game shows on screen stays unlogged (it holds the screen's own bound): players'
  // chat is theirs, and a player could fill the operator's disk with it. The events worth a
  // line are logged where they happen.
  frm->tmrResetStartCountdown.SetInterval(static_cast<uint32_t>(std::lround(FOptions.LobbyWait * 1000)));
  // Comes after FormCreate and FormShow, because Listen wraps the callbacks it finds in place; one
  // assigned later would replace the wrapper and silence its log lines.
  Listen();
  FLastFrame = FStarted = FClock.Seconds();
}

TDedicatedHost::~TDedicatedHost() {
  Guarded([this] { frm->FormDestroy(); });
  // FormDestroy runs while dm still exists; the form then lets go of the pointer before dm is
  // destroyed, so it is never left with a dangling one.
  frm->dm = nullptr;
  dm.reset();
  frm.reset();
}

bool TDedicatedHost::Open() {
  if (!frm->FCourseLoaded) {
    FLog("error: no course to race on: " + frm->FCourseFile);
    return false;
  }
  // The same button opens the session here and gives it up in BeginStop. The click returns
  // nothing, so GameMode is what tells whether hosting began.
  Guarded([this] { frm->GLbtnHostNetGameButtonClick(); });
  if (dm->GameMode != kGameModeHosted) {
    FLog("error: the session could not be opened on port " + std::to_string(FOptions.Port));
    return false;
  }
  FLog("hosting \"" + FOptions.Name + "\" on UDP port " + std::to_string(dm->Session().LocalPort()) + ", course " +
       frm->FCourseName);
  WriteStatus();
  return true;
}

// The earlier callback of each event is copied into the new one and called from it, so the game
// still does its own work; only the session's OnLog is simply set. Calling this twice would log
// the wrapped events twice.
void TDedicatedHost::Listen() {
  auto added = dm->OnPlayerAdded;
  dm->OnPlayerAdded = [this, added](int32_t id) {
    if (added) added(id);
    const TSession& session = dm->Session();
    if (session.IsHostDriven(static_cast<TPlayerId>(id)) || id == static_cast<int32_t>(session.LocalPlayerId())) return;
    FLog("player joined: " + Escaped(session.PlayerName(static_cast<TPlayerId>(id))) + " (id " + std::to_string(id) +
         "), " + std::to_string(PlayersIn()) + " in");
  };
  auto deleted = dm->OnPlayerDeleted;
  dm->OnPlayerDeleted = [this, deleted](int32_t id) {
    const TSession& session = dm->Session();
    // The name and kind are taken before the wrapped handler runs, so the log line doesn't depend
    // on what that does to the roster.
    const bool player = !session.IsHostDriven(static_cast<TPlayerId>(id));
    const std::string name = session.PlayerName(static_cast<TPlayerId>(id));
    if (deleted) deleted(id);
    // The player is still listed while the event runs: it is one less from now on.
    if (player) FLog("player left: " + Escaped(name) + " (id " + std::to_string(id) + "), " +
                     std::to_string(PlayersIn() - 1) + " in");
  };
  auto state = frm->GLCarGameWorld1.OnRaceStateChange;
  frm->GLCarGameWorld1.OnRaceStateChange = [this, state](TRaceState AState) {
    if (state) state(AState);
    LogRaceState(AState);
  };
  // What the hand-out sends, seen from the guests' side of it: a request is answered with the
  // course's pieces, a ready is a guest that has it now.
  auto course = dm->OnCourseMessage;
  dm->OnCourseMessage = [this, course](int32_t from, const uint8_t* data, size_t size) {
    if (course) course(from, data, size);
    const std::optional<TCourseMessage> message = ParseCourseMessage(data, size);
    if (!message || !dm->IsHost()) return;
    const std::string who = Escaped(dm->Session().PlayerName(static_cast<TPlayerId>(from)));
    if (message->Type == TCourseMessageType::Request) FLog("course " + frm->FCourseName + " sent to " + who);
    if (message->Type == TCourseMessageType::Ready) FLog("course " + frm->FCourseName + " ready at " + who);
    if (message->Type == TCourseMessageType::Refuse) {
      FLog("course " + frm->FCourseName + " refused by " + who + ": " + Escaped(message->Reason));
    }
  };
  // Refused peers and dropped relays, as the session reports them.
  dm->Session().OnLog = [this](const std::string& line) { FLog("session: " + Escaped(line)); };
}

void TDedicatedHost::LogRaceState(int AState) {
  const auto state = static_cast<TRaceState>(AState);
  TGLCarGameWorld& world = frm->GLCarGameWorld1;
  // Set at each countdown and not just once, so the option also holds for courses loaded later.
  // With 0 the world keeps its own count.
  if (state == RS_CountDown && FOptions.Laps > 0) world.NumOfLaps = FOptions.Laps;
  if (state != RS_Finished) {
    if (state == RS_Running) {
      FLog("race started on " + frm->FCourseName + ": " + std::to_string(world.CarCount()) + " cars, " +
           std::to_string(world.NumOfLaps) + " laps");
    }
    return;
  }
  ++FRacesFinished;
  struct TResult {
    std::string Name;
    int Laps;
    double Total;  // ms
    double Best;   // ms
  };
  std::vector<TResult> results;
  for (int i = 0; i < world.CarCount(); ++i) {
    const TGameCar* car = world.CarByIndex(i);
    // A car without a lap isn't asked for its best one; it gets 0, which LapTimeText shows as a
    // dash.
    const bool timed = car->LapCount() > 0;
    results.push_back({CarName(car->GetId()), car->LapCount(),
                       std::accumulate(car->LapTimes.begin(), car->LapTimes.end(), 0.0), timed ? car->BestLap() : 0});
  }
  // More laps come first, and total time decides only between equal laps: 3 laps in 200 s stand
  // ahead of 2 laps in 120 s. Cars equal in both keep the world's order.
  std::stable_sort(results.begin(), results.end(), [](const TResult& a, const TResult& b) {
    return a.Laps != b.Laps ? a.Laps > b.Laps : a.Total < b.Total;
  });
  std::string line = "race finished on " + frm->FCourseName + ":";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const TResult& r = results[i];
    line += (i ? "; " : " ") + std::to_string(i + 1) + ". " + Escaped(r.Name) + " " + std::to_string(r.Laps) +
            " laps " + LapTimeText(r.Total) + " best " + LapTimeText(r.Best);
  }
  FLog(line);
  // The restart the finish armed takes the next course of the list.
  if (FOptions.Courses.size() > 1) {
    // With courses A, B and C, A is raced first; the first finish sets B and moves the index to 2,
    // the second sets C and moves it to 0, and the third returns to A.
    frm->FPendingCourse = Absolute(FOptions.Courses[FNextCourse]);
    FNextCourse = (FNextCourse + 1) % FOptions.Courses.size();
  }
}

// A car's id is not its roster id, so each entry's id is converted before comparing. A car with no
// entry left is named by its number.
std::string TDedicatedHost::CarName(int32_t ACarID) const {
  for (const TSessionPlayer& entry : dm->Session().Players()) {
    if (Tdm::CarIDOfRosterEntry(entry.Id) == ACarID) return entry.Name;
  }
  return "car " + std::to_string(ACarID);
}

int TDedicatedHost::PlayersIn() const {
  const TSession& session = dm->Session();
  int count = 0;
  for (const TSessionPlayer& entry : session.Players()) {
    if (!entry.HostDriven && entry.Id != session.LocalPlayerId()) ++count;
  }
  return count;
}

void TDedicatedHost::Frame() {
  const double now = FClock.Seconds();
  const double deltaTime = now - FLastFrame;  // s
  FLastFrame = now;
  // The game step and the network each have a guard of their own, so an error caught in one leaves
  // the other to run.
  Guarded([&] { frm->GLCadencer1Progress(deltaTime); });
  Guarded([this] { dm->Service(); });
  frm->Timers.PollAll();
  dm->Timers.PollAll();
  if (!FStopping && dm->GameMode == kGameModeHosted) {
    // Asked in each frame while hosting, during a race too, since this is where the lobby is told
    // how many players are in.
    if (FLobby.ShouldStart(PlayersIn(), now)) {
      FLog("starting the race: " + std::to_string(PlayersIn()) + " players in after " +
           std::to_string(static_cast<int>(FLobby.WaitingFor(now))) + " s");
      Guarded([this] { frm->RestartRace(); });
    } else if (!FLobby.Racing()) {
      // Nobody left to race: the next race waits for players again.
      frm->tmrResetStartCountdown.SetEnabled(false);
    }
  }
  if (!FOptions.StatusFile.empty() && now - FLastStatus >= kStatusPeriod) WriteStatus();
}

double TDedicatedHost::NextFrameIn() const {
  // Counted from the start of the last frame, so its own work is taken off: after 5 ms of work
  // about 11.7 of the 16.7 ms remain. A frame that overran gives 0.
  const double left = FLastFrame + kFramePeriod - FClock.Seconds();  // s
  return left > 0 ? left : 0;
}

void TDedicatedHost::BeginStop() {
  if (FStopping) return;
  // From here on Frame starts no further race, and a second call returns at once.
  FStopping = true;
  FLog("stopping: " + std::to_string(PlayersIn()) + " players pass to another host");
  if (dm->GameMode != kGameModeHosted) return;
  dm->SendChat(kGoingAway);
  // Leaving as a player's host does: the computer cars stay in the session and a guest takes
  // the session over; the close itself follows half a second later, once the words are out.
  Guarded([this] { frm->GLbtnHostNetGameButtonClick(); });
  WriteStatus();
}

// Testing FStopping keeps a host that has not opened yet from counting as closed.
bool TDedicatedHost::Closed() const { return FStopping && !dm->SessionOpen(); }

std::string TDedicatedHost::StatusText() const {
  const TSession& session = dm->Session();
  const TGLCarGameWorld& world = frm->GLCarGameWorld1;
  nlohmann::json players = nlohmann::json::array();
  int computerCars = 0;
  for (const TSessionPlayer& entry : session.Players()) {
    if (entry.HostDriven) {
      ++computerCars;
    } else if (entry.Id != session.LocalPlayerId()) {
      players.push_back({{"id", entry.Id}, {"name", entry.Name}});
    }
  }
  const TSocketTraffic traffic = SocketTraffic();
  std::string state = "lobby";
  if (FStopping) {
    state = "stopping";
  } else if (FLobby.Racing()) {
    // The world's own state is shown only while the lobby has a race going; stopping takes
    // precedence over it.
    state = RaceStateName(world.RaceState());
  }
  const nlohmann::json status = {
      {"format", kStatusFormat},
      {"name", FOptions.Name},
      {"port", session.LocalPort()},
      {"open", session.IsOpen()},
      {"state", state},
      {"course", frm->FCourseName},
      {"laps", world.NumOfLaps},
      {"races_finished", FRacesFinished},
      {"players", players},
      {"computer_cars", computerCars},
      {"uptime_s", static_cast<int64_t>(FClock.Seconds() - FStarted)},
      {"traffic",
       {{"sent_bytes", traffic.SentBytes},
        {"received_bytes", traffic.ReceivedBytes},
        {"sent_datagrams", traffic.SentDatagrams},
        {"received_datagrams", traffic.ReceivedDatagrams}}},
  };
  // A player's name may hold bytes that are not valid UTF-8. The default handler would throw on
  // them; this one puts the replacement character in their place.
  return status.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void TDedicatedHost::WriteStatus() {
  // Stamped before the write and kept even when it fails, so Frame tries again a period later and
  // not in the very next frame.
  FLastStatus = FClock.Seconds();
  if (FOptions.StatusFile.empty()) return;
  if (!WriteFileAtomically(FOptions.StatusFile, StatusText())) {
    // Said once a minute at most, not every second.
    if (FStatusFailSaid < 0 || FLastStatus - FStatusFailSaid >= 60) {
      FStatusFailSaid = FLastStatus;
      FLog("error: cannot write the status file " + FOptions.StatusFile);
    }
  }
}

}  // namespace velmora
