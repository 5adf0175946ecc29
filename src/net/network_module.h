#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/timer.h"
#include "net/car_type_gate.h"
#include "world/car_state.h"
#include "world/race_state.h"

namespace velmora {

class IVoiceService;
class TGLCarGameWorld;
class TSession;

// One network player bound to the car it drives. Cars are bound by id, not by their place
// in the world's car list: places shift when an earlier car leaves or changes body, ids don't.
struct TPlayerCar {
  int32_t PlayerID = 0;
  int32_t CarID = 0;
};

// Game modes, as the menus set them.
constexpr uint8_t kGameModeNone = 0;
constexpr uint8_t kGameModeLocal = 1;
constexpr uint8_t kGameModeJoined = 2;
constexpr uint8_t kGameModeHosted = 3;

// The network module: runs the game's session, binds network players to cars, checks that
// every peer runs the same version, speaks the announcements and reports everything through
// its events. It never calls the main window.
class Tdm {
 public:
  // Reads the player's name and the speech voice from the settings, writing the defaults on
  // first run, and starts its 100 ms update timer. The voice service may be null (silent).
  Tdm(const IClock& Clock, IVoiceService* Voice);
  ~Tdm();
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  // --- state ---
  TGLCarGameWorld* World = nullptr;  // set by the main window when it is first shown
  std::string PlayerName;
  int32_t LocalPlayerID = 0;
  uint8_t GameMode = kGameModeNone;
  std::vector<TPlayerCar> PlayerCars;
  int32_t VoiceIndex = -2;
  int32_t BusyCount = 0;

  // --- events (raised only when assigned) ---
  std::function<void(const std::string& AText)> OnText;
  std::function<void()> OnConnectionLost;
  std::function<void()> OnBroadcastStates;
  std::function<void(int32_t ACarID, const TCarState& AState)> OnCarState;
  std::function<void(const TCarState& AState)> OnWorldSnapshot;
  std::function<void(int32_t APlayerID)> OnPlayerAdded;
  std::function<void(int32_t APlayerID)> OnPlayerDeleted;
  std::function<void(int32_t APlayerID)> OnLocalPlayer;
  std::function<void()> OnRestart;
  std::function<void(TRaceState ARaceState)> OnRaceEnabled;
  std::function<void(int32_t ASecondsLeft)> OnCountDown;
  std::function<void(int32_t ACarID, int32_t ACarType)> OnCarType;
  // The session made this peer its host (the host before it left); raised by Service once the
  // session's events of that pass are out.
  std::function<void()> OnBecameHost;
  // Messages of the course hand-out (course_messages.h), unread: the game handles them.
  std::function<void(int32_t AFromID, const uint8_t* AData, size_t ASize)> OnCourseMessage;

  // --- platform hooks (the game sets them; tests record) ---
  // Shows a modal message box with the text; returns when the player closed it.
  std::function<void(const std::string& AText)> ShowMessageBox;
  // Shows the busy (hour-glass) cursor or the default one.
  std::function<void(bool ABusy)> SetBusyCursor;

  // --- session ---
  bool StartSession(bool AHost);
  void Disconnect();
  // The player ends the game: the session closes 500 ms later, as with Disconnect, and the
  // player is told "Game ended" rather than that the connection was lost.
  void EndGame();
  void StartDisconnectTimer();
  bool SessionOpen() const;
  bool IsHost() const;
  int32_t PlayerCount() const;
  // Polls the session once: every network event is raised from here, on the caller's thread.
  void Service();
  TSession& Session() { return *DXPlay1; }

  // --- busy cursor ---
  void BeginBusy();
  void EndBusy();

  void ShowText(const std::string& AText);
  std::string VersionText() const;

  // --- the session's roster ---
  // The car id every peer gives the car of a roster entry (a player or a host car): above any
  // id a course gives its objects, and exact in the float a car state carries it in. -1 for an
  // id too large for that.
  static int32_t CarIDOfRosterEntry(uint32_t AEntryID);
  // The host adds a car no player drives (a computer driver's): every peer adds it to its roster
  // after the players already there, under the same id, and raises OnPlayerAdded for it. Returns
  // the entry's id (its car is CarIDOfRosterEntry of it), 0 when this peer does not host.
  uint32_t AddHostCar(const std::string& AName);
  // Takes such a car out of every peer's roster (OnPlayerDeleted); false for any other entry.
  bool RemoveHostCar(uint32_t AEntryID);
  // The car ids this peer drives besides its own: the host's cars while it hosts, so after a
  // migration the new host finds here what it took over. Empty on every other peer.
  std::vector<int32_t> HostDrivenCarIDs() const;

  // --- roster entries without a car ---
  // Set before StartSession on a host nobody plays at (velmora-host): its own roster entry gets
  // no car, here or on any guest that knows the "Carless" command.
  bool HostWithoutCar = false;
  // The entries this peer gives no car: the dedicated host's, as it says so.
  bool IsCarless(int32_t APlayerID) const { return FCarless.contains(APlayerID); }
  // Raised on a guest when the host names an entry without a car: its car is to go.
  std::function<void(int32_t APlayerID)> OnCarless;

  // --- player-to-car binding ---
  int AddPlayerCar(int32_t APlayerID, int32_t ACarID);
  void RemovePlayerCar(int32_t APlayerID);
  int32_t CarIndexOfPlayer(int32_t APlayerID) const;
  int32_t CarIDOfPlayer(int32_t APlayerID) const;

  // --- messages ---
  void SendChat(const std::string& AText);
  void SendVersion(bool ARequest);
  // The answer to one player's version request, to that player alone.
  void SendVersionReply(int32_t APlayerID);
  void SendVersionMismatch(int32_t APlayerID);
  void SendCarState(const TCarState& AState);
  void SendHostCommand(const std::string& AText);
  void SendCarType(int32_t ACarID, int32_t ACarType);
  void HandleHostCommand(const std::string& AText);
  // Raises OnCarType and, on the host, passes the change on. Received changes come here only
  // when they change a car, and a few a second per player at most (TCarTypeGate).
  void HandleCarType(int32_t ACarID, int32_t ACarType);
  // The session's message handler: FromID is the sender as the session layer knows it.
  void DXPlay1Message(int32_t FromID, const uint8_t* Data, size_t DataSize);

  // --- speech ---
  std::vector<std::string> ListVoices();
  void SelectVoice(int32_t AIndex);
  void Speak(const std::string& AText, bool AInterrupt);

  // Polled by the game loop once per pass.
  TTimerList Timers;
  TTimer tmrUpdate;
  TTimer tmrDisconnect;

  // --- test seams ---
  // Stands in for VersionText(), as a build of another version would have it.
  std::optional<std::string> VersionTextForTesting;
  // Takes this player id for the session's host, so the receiver can be fed bytes without a
  // session.
  std::optional<int32_t> HostPlayerIdForTesting;

 private:
  // Host commands and notices count only from the player who hosts the session now.
  bool FromCurrentHost(int32_t FromID) const;
  // A car's state or body comes from the player who drives it, or from the host, who passes
  // everyone's on; anyone else could otherwise steer or swap other players' cars.
  bool MaySpeakForCar(int32_t FromID, int32_t ACarID) const;
  // Binds the players a join found already there to the cars made for them.
  void BindPlayersPresentBeforeJoin();
  void SendToAllAndSelf(const std::vector<uint8_t>& AMessage);
  void DXPlay1AddPlayer(int32_t AID, const std::string& AName);
  void DXPlay1DeletePlayer(int32_t AID, const std::string& AName);
  void DXPlay1SessionLost();
  void DXPlay1Close();
  void tmrUpdateTimer();
  void tmrDisconnectTimer();

  const IClock& FClock;
  IVoiceService* FVoice;
  std::unique_ptr<TSession> DXPlay1;
  // The pending close is the player's own doing (EndGame).
  bool FEndedByPlayer = false;
  // The loss was told already: the close that follows it says nothing more.
  bool FLossTold = false;
  // Read once at start-up: the executable does not change while it runs, and reading it per
  // message let a flood of version requests stall the host.
  std::string FVersionText;
  TCarTypeGate FCarTypes;
  std::set<int32_t> FCarless;
  // When each player's version request was last answered (ticks): one answer a second at most.
  std::map<int32_t, uint32_t> FVersionAnswered;
};

}  // namespace velmora
