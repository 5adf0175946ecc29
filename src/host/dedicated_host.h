#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "host/headless_folder.h"
#include "host/host_options.h"
#include "host/lobby.h"

namespace velmora {

class TfrmMain;
class Tdm;

// A session hosted with nobody at it: the game's own logic (main window and network module)
// without a window, GL or sound, whose host starts races by itself, races the courses of its
// list in turn and drives the computer cars. Its own roster entry has no car (Tdm::
// HostWithoutCar). Everything worth an operator's eye goes to the log, one line per event.
class TDedicatedHost {
 public:
  using TLog = std::function<void(const std::string& ALine)>;

  // ADataFolder: the game's assets. Throws std::runtime_error when the game cannot start.
  TDedicatedHost(const THostOptions& AOptions, const std::string& ADataFolder, TLog ALog);
  ~TDedicatedHost();
  TDedicatedHost(const TDedicatedHost&) = delete;
  TDedicatedHost& operator=(const TDedicatedHost&) = delete;

  // Opens the session; false (and said in the log) when it cannot be opened.
  bool Open();
  // One pass of the game's loop; call about 60 times a second.
  void Frame();
  double NextFrameIn() const;  // s

  // Tells the guests and leaves; the session passes to one of them. Frames go on until Closed.
  void BeginStop();
  bool Closed() const;

  // The status file's text: players, race state, traffic.
  std::string StatusText() const;

 private:
  void Listen();
  void LogRaceState(int AState);
  void WriteStatus();
  int PlayersIn() const;
  std::string CarName(int32_t ACarID) const;

  const THostOptions FOptions;
  const IClock& FClock = SystemClock();
  TLog FLog;
  THeadlessFolder FFolder;
  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;
  TLobby FLobby;
  std::size_t FNextCourse = 0;  // in FOptions.Courses
  double FLastFrame = 0;        // s
  double FLastStatus = -1;      // s
  double FStatusFailSaid = -1;  // s: when a failed status write was last logged
  double FStarted = 0;          // s
  bool FStopping = false;
  int FRacesFinished = 0;
};

}  // namespace velmora
