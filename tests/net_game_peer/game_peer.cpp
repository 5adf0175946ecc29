// One player of a network game in its own process, without a window: the main window's logic
// and the network module run the game's own loop at about 60 frames a second on the system
// clock, driven line by line over stdin. Everything worth watching goes to stdout as one line,
// flushed at once, so a test or a script can wait for it.
//
// Usage: game_peer --name NAME --port PORT [--broadcast ADDRESS] [--folder FOLDER] [--drivers N]
//                  [--data FOLDER]
//   The game's assets come from the data FOLDER given, else the game's own.
//   N computer drivers (the [ai] drivers setting) join a race this player hosts; default none.
//   The program folder (settings.ini and a "data" link to the game's assets) is FOLDER, or a
//   temporary one removed at exit. VELMORA_PEER_VERSION, when set, stands in for the version
//   text, as a build of another version would have it. VELMORA_PEER_SEND_LOSS=P loses P % of
//   the datagrams this player sends, as a lossy link would. VELMORA_PEER_REFUSE_MEMBER_LINKS=1
//   refuses every link another member opens to this one, as a firewall would.
//
// Commands:
//   host                 Host Net Game                  -> "hosted" | "host-failed"
//   join [ADDRESS]       Join Net Game, then Join       -> "joined" | "join-failed"
//   leave                End Net Game (the session closes 500 ms later)
//   local                Start Local Game (or End Local Game in one)
//   restart | pause      F9 | F5
//   finish               the race ends here as when a car has done its laps
//   race-ends RULE       the Options row "Race ends": every_car or after_winner
//   chat TEXT            T, the text, Enter
//   car N                a body button of the car selection (1 Sedan, 2 Van, 3 Wagon)
//   drive [SECONDS]      hold accelerate (default 2 s)  -> "drive-start t=MS", "drive-end"
//   watch [ID...]        "moved id=ID t=MS" once for each other car (or each named one) that
//                        moves from here on
//   state                "state race=.. countdown=.. host=.. mode=.. local=.. count=.. cars=.."
//   stats                "stats from=ID:N,..": car states received per sender since last time
//   trace-states on|off  "car-state from=ID car=ID" for every car state received
//   jumps                "jumps frames=N snaps=K snap-mean=.. snap-max=.. moves=M move-p50=..
//                        move-p95=.. move-max=..", since the last ask, over the other cars: a
//                        snap is how far a received state moved a car's simulated position in
//                        the ground plane; a move is how far, in one frame, the car's drawn
//                        position went beyond what its own motion took it (units; moves of
//                        under 0.01 units are not counted)
//   traffic              "traffic sent=.. received=.. sent-datagrams=.. received-datagrams=..
//                        dropped-datagrams=.."
//   roster               "roster host=ID entries=ID:CAR:P|H,...": the session's roster in its
//                        order, each entry's bound car id (-1: none), P a player, H a host car
//   host-car NAME        the host adds a car nobody drives -> "host-car id=ID"
//   driving              "driving cars=ID,...": the host cars this peer drives
//   frames               "frames count=N max-ms=MS max-net-ms=MS": game loop passes since the
//                        last ask, the longest one and the longest time spent in the network
//   course FILE          this player races that course (a host hands it out) from now on
//   hostile MODE         the host's course hand-out misbehaves from now on: "oversize" (a
//                        course past the loader's size), "wrong-hash" (a piece changed),
//                        "out-of-order" (pieces swapped), "refused" (a course the loader refuses),
//                        "stall" (only a course's first piece is ever sent)
//   quit                 -> "bye"
// Events: "msg TEXT" (every line shown on screen, control characters escaped), "race-state N",
// "countdown N", "command Restart|RaceEnabled:N|CountDown:N" (host commands obeyed),
// "car-type ID BODY", "player-added ID", "player-deleted ID", "local-player ID car=ID",
// "connection-lost", "host-flag 0|1", "game-mode N", "error TEXT", "messagebox TEXT",
// "course NAME HASH" (the race's course changed; also the one loaded at start).
// Times (MS) are of the monotonic clock, comparable between processes.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/settings.h"
#include "input/input_states.h"
#include "input/key_codes.h"
#include "game/main_window.h"
#include "game/window_course_sharing.h"
#include "host/headless_folder.h"
#include "host/socket_traffic.h"
#include "net/course_messages.h"
#include "net/network_module.h"
#include "net/session.h"
#include "world/car.h"
#include "world/car_state.h"
#include "world/course_summary.h"

namespace velmora {
namespace {

constexpr double kFramePeriod = 1.0 / 60.0;  // s
constexpr double kDefaultDriveTime = 2.0;    // s
// How far a watched car must get from where it stood, or how fast it must go, to count as
// moving: well above what ground following does to a car that stands still.
constexpr float kMoveDistance = 0.05f;  // scene units, in the ground plane
constexpr float kMoveSpeed = 0.01f;     // scene units per second
constexpr int kCarStateKind = 6;
constexpr std::size_t kCarStateMinSize = 52;  // bytes: header and one record

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += '?';
    } else {
      out += c;
    }
  }
  return out;
}

int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string BodyOf(const TGameCar* car) {
  if (dynamic_cast<const TGameCarVan*>(car)) return "Van";
  if (dynamic_cast<const TGameCarWagon*>(car)) return "Wagon";
  return "Sedan";
}

std::string Fixed(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

struct TOptions {
  std::string Name = "Player";
  std::string Port = "6331";
  std::string Broadcast = "127.0.0.1";
  std::string Folder;
  std::string Drivers = "0";
  std::string Data = VELMORA_GAME_DATA_DIR;
};

TOptions ReadOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--name") {
      options.Name = value;
    } else if (key == "--port") {
      options.Port = value;
    } else if (key == "--broadcast") {
      options.Broadcast = value;
    } else if (key == "--folder") {
      options.Folder = value;
    } else if (key == "--drivers") {
      options.Drivers = value;
    } else if (key == "--data") {
      options.Data = value;
    }
  }
  return options;
}

// The program folder, with this player's settings.
class TProgramFolder {
 public:
  explicit TProgramFolder(const TOptions& options) : FFolder(options.Folder, options.Data) {
    WriteSetting("network", "port", options.Port);
    WriteSetting("network", "broadcast", options.Broadcast);
    WriteSetting("player", "name", options.Name);
    WriteSetting("ai", "drivers", options.Drivers);
  }

 private:
  THeadlessFolder FFolder;
};

class TGamePeer {
 public:
  explicit TGamePeer(const TOptions& options) : FFolder(options) {
    SetErrorHandler([](const std::string& message) { Say("error " + Escaped(message)); });
    frm = std::make_unique<TfrmMain>(FClock);
    frm->PollInput = [this] {
      TInputStates states;
      states.Up = FDriving;
      return states;
    };
    Guarded([this] { frm->FormCreate(); });
    dm = std::make_unique<Tdm>(FClock, nullptr);
    if (const char* version = std::getenv("VELMORA_PEER_VERSION")) dm->VersionTextForTesting = version;
    if (const char* loss = std::getenv("VELMORA_PEER_SEND_LOSS")) SetSendLossPercent(std::atof(loss));
    if (const char* refuse = std::getenv("VELMORA_PEER_REFUSE_MEMBER_LINKS")) {
      dm->Session().RefuseMemberLinksForTesting = std::string(refuse) == "1";
    }
    dm->ShowMessageBox = [](const std::string& text) { Say("messagebox " + Escaped(text)); };
    frm->dm = dm.get();
    Guarded([this] { frm->FormShow(); });
    Listen();
    FLastFrame = FClock.Seconds();
  }

  ~TGamePeer() {
    Guarded([this] { frm->FormDestroy(); });
    frm->dm = nullptr;
    dm.reset();
    frm.reset();
  }
  TGamePeer(const TGamePeer&) = delete;
  TGamePeer& operator=(const TGamePeer&) = delete;

  // False when the peer should end.
  bool Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    bool goOn = true;
    Guarded([&] { goOn = Execute(command, in, line); });
    FlushMessages();
    return goOn;
  }

  // One pass of the game's loop: the frame, the network, the timers.
  void Frame() {
    const double now = FClock.Seconds();
    const double deltaTime = now - FLastFrame;  // s
    FLastFrame = now;
    if (FDriving && now >= FDriveUntil) {
      FDriving = false;
      Say("drive-end");
    }
    if (FDriving && !FDriveAnnounced) {
      FDriveAnnounced = true;
      Say("drive-start t=" + std::to_string(MonotonicMs()));
    }
    Guarded([&] { frm->GLCadencer1Progress(deltaTime); });
    const std::map<int32_t, TCarSample> stepped = SampleCars();
    const double netStart = FClock.Seconds();
    Guarded([this] { dm->Service(); });
    frm->Timers.PollAll();
    dm->Timers.PollAll();
    const double netTime = FClock.Seconds() - netStart;  // s
    MeasureJumps(stepped);
    FlushMessages();
    ReportChanges();
    ReportMovingCars();
    ++FFrames;
    FLongestFrame = std::max(FLongestFrame, FClock.Seconds() - now);
    FLongestNet = std::max(FLongestNet, netTime);
  }

  double NextFrameIn() const {
    const double left = FLastFrame + kFramePeriod - FClock.Seconds();  // s
    return left > 0 ? left : 0;
  }

 private:
  // Every event worth watching is written down, then handled as the game handles it; lines the
  // handler puts on the screen follow it.
  template <class... Args>
  void Watch(std::function<void(Args...)>& event,
             std::type_identity_t<std::function<std::string(Args...)>> describe) {
    event = [this, inner = event, describe = std::move(describe)](Args... args) {
      FlushMessages();
      Say(describe(args...));
      if (inner) inner(args...);
      FlushMessages();
    };
  }

  void Listen() {
    TGLCarGameWorld& world = frm->GLCarGameWorld1;
    Watch<TRaceState>(world.OnRaceStateChange,
                      [](TRaceState state) { return "race-state " + std::to_string(static_cast<int>(state)); });
    Watch<int32_t>(world.OnCountDownEvent, [](int32_t seconds) { return "countdown " + std::to_string(seconds); });
    Watch<>(dm->OnRestart, [] { return std::string("command Restart"); });
    Watch<TRaceState>(dm->OnRaceEnabled, [](TRaceState state) {
      return "command RaceEnabled:" + std::to_string(static_cast<int>(state));
    });
    Watch<int32_t>(dm->OnCountDown, [](int32_t seconds) { return "command CountDown:" + std::to_string(seconds); });
    Watch<int32_t>(dm->OnPlayerAdded, [](int32_t player) { return "player-added " + std::to_string(player); });
    Watch<int32_t>(dm->OnPlayerDeleted, [](int32_t player) { return "player-deleted " + std::to_string(player); });
    Watch<>(dm->OnConnectionLost, [] { return std::string("connection-lost"); });
    // These two say what came of the event, so they speak after the game has handled it.
    auto carType = dm->OnCarType;
    dm->OnCarType = [this, carType](int32_t id, int32_t type) {
      FlushMessages();
      if (carType) carType(id, type);
      const TGameCar* car = frm->GLCarGameWorld1.CarByID(id);
      Say("car-type " + std::to_string(id) + " " + (car ? BodyOf(car) : std::string("none")));
    };
    auto local = dm->OnLocalPlayer;
    dm->OnLocalPlayer = [this, local](int32_t player) {
      FlushMessages();
      if (local) local(player);
      Say("local-player " + std::to_string(player) + " car=" + std::to_string(frm->LocalCarID));
    };

    // Car states, counted by sender as they arrive from the session.
    TSession& session = dm->Session();
    auto message = session.OnMessage;
    session.OnMessage = [this, message](TPlayerId from, const uint8_t* data, std::size_t size) {
      int32_t kind = -1;
      if (size >= 4) std::memcpy(&kind, data, 4);
      if (kind == kCarStateKind && size >= kCarStateMinSize) {
        ++FStatesFrom[from];
        if (FTraceStates) {
          float id = 0;
          std::memcpy(&id, data + 8, 4);
          Say("car-state from=" + std::to_string(from) + " car=" + std::to_string(std::lround(id)));
        }
      }
      if (message) message(from, data, size);
    };

    // Message ageing drops the oldest lines; whatever came before it must be written first.
    frm->tmrUpdateFPS.SetOnTimer([this] {
      FlushMessages();
      Guarded([this] { frm->tmrUpdateFPSTimer(); });
      FPrinted = frm->FMessages ? frm->FMessages->size() : 0;
    });
  }

  void FlushMessages() {
    if (!frm->FMessages) return;
    const std::vector<std::string>& messages = *frm->FMessages;
    for (std::size_t i = FPrinted; i < messages.size(); ++i) {
      if (!messages[i].empty()) Say("msg " + Escaped(messages[i]));
    }
    FPrinted = messages.size();
  }

  void ReportChanges() {
    const bool host = dm->SessionOpen() && dm->IsHost();
    if (host != FWasHost) {
      FWasHost = host;
      Say(std::string("host-flag ") + (host ? "1" : "0"));
    }
    if (dm->GameMode != FGameMode) {
      FGameMode = dm->GameMode;
      Say("game-mode " + std::to_string(FGameMode));
    }
    if (frm->FCourseHash != FCourseHash) {
      FCourseHash = frm->FCourseHash;
      Say("course " + frm->FCourseName + " " + FCourseHash);
    }
  }

  void ReportMovingCars() {
    for (auto it = FWatched.begin(); it != FWatched.end();) {
      const TGameCar* car = frm->GLCarGameWorld1.CarByID(it->first);
      if (!car) {
        it = FWatched.erase(it);
        continue;
      }
      const glm::vec3 p = car->Root().Position();
      const float moved = std::hypot(p.x - it->second.x, p.z - it->second.z);
      if (moved > kMoveDistance || std::fabs(car->FSpeed) > kMoveSpeed) {
        Say("moved id=" + std::to_string(it->first) + " t=" + std::to_string(MonotonicMs()));
        it = FWatched.erase(it);
      } else {
        ++it;
      }
    }
  }

  // A car's place in the ground plane: where it is and where it is drawn.
  struct TCarSample {
    glm::vec2 Simulated{0.0f};
    glm::vec2 Drawn{0.0f};
  };

  std::map<int32_t, TCarSample> SampleCars() const {
    std::map<int32_t, TCarSample> samples;
    const TGLCarGameWorld& world = frm->GLCarGameWorld1;
    for (int i = 0; i < world.CarCount(); ++i) {
      const TGameCar* car = world.CarByIndex(i);
      if (car->GetId() == frm->LocalCarID) continue;
      const TDummyCube& root = car->Root();
      const glm::vec3 p = root.Position();
      const glm::vec3 drawn = root.DrawnMatrix ? glm::vec3((*root.DrawnMatrix)[3]) : p;
      samples[car->GetId()] = {{p.x, p.z}, {drawn.x, drawn.z}};
    }
    return samples;
  }

  // Between the end of the last frame and the world's step, a car moves by its own motion;
  // whatever the drawn position does beyond that is a correction the player sees.
  void MeasureJumps(const std::map<int32_t, TCarSample>& stepped) {
    constexpr float kNoMove = 0.01f;  // units
    std::map<int32_t, TCarSample> now = SampleCars();
    for (const auto& [id, sample] : now) {
      const auto before = FLastSamples.find(id);
      const auto step = stepped.find(id);
      if (before == FLastSamples.end() || step == stepped.end()) continue;
      const glm::vec2 ownMotion = step->second.Simulated - before->second.Simulated;
      const float move = glm::length(sample.Drawn - before->second.Drawn - ownMotion);
      const float snap = glm::length(sample.Simulated - step->second.Simulated);
      if (move > kNoMove) FMoves.push_back(move);
      if (snap > kNoMove) FSnaps.push_back(snap);
    }
    FLastSamples = std::move(now);
    ++FJumpFrames;
  }

  std::string JumpsLine() {
    const auto percentile = [](std::vector<float> values, double p) {
      if (values.empty()) return 0.0f;
      std::sort(values.begin(), values.end());
      return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
    };
    float snapSum = 0;
    for (const float snap : FSnaps) snapSum += snap;
    const std::string line =
        "jumps frames=" + std::to_string(FJumpFrames) + " snaps=" + std::to_string(FSnaps.size()) +
        " snap-mean=" + Fixed(FSnaps.empty() ? 0.0f : snapSum / static_cast<float>(FSnaps.size())) +
        " snap-max=" + Fixed(percentile(FSnaps, 1.0)) + " moves=" + std::to_string(FMoves.size()) +
        " move-p50=" + Fixed(percentile(FMoves, 0.5)) + " move-p95=" + Fixed(percentile(FMoves, 0.95)) +
        " move-max=" + Fixed(percentile(FMoves, 1.0));
    FSnaps.clear();
    FMoves.clear();
    FJumpFrames = 0;
    return line;
  }

  std::string StateLine() const {
    const TGLCarGameWorld& world = frm->GLCarGameWorld1;
    std::string cars;
    for (int i = 0; i < world.CarCount(); ++i) {
      const TGameCar* car = world.CarByIndex(i);
      const glm::vec3 p = car->Root().Position();
      if (!cars.empty()) cars += ';';
      cars += std::to_string(car->GetId()) + ":" + BodyOf(car) + ":" + Fixed(p.x) + "," + Fixed(p.y) + "," + Fixed(p.z);
    }
    return "state race=" + std::to_string(static_cast<int>(world.RaceState())) +
           " countdown=" + std::to_string(world.CountDownMs()) + " host=" + (dm->IsHost() ? "1" : "0") +
           " open=" + (dm->SessionOpen() ? "1" : "0") + " mode=" + std::to_string(dm->GameMode) +
           " local=" + std::to_string(frm->LocalCarID) + " count=" + std::to_string(world.CarCount()) +
           " cars=" + cars;
  }

  TGuiButton* BodyButton(int code) const {
    switch (code) {
      case kCarTypeVan: return frm->GLbtnVan;
      case kCarTypeWagon: return frm->GLbtnWagon;
      default: return frm->GLbtnSedan;
    }
  }

  // A left press in the middle of the button, as the view would report it.
  void Click(const TGuiButton* button) {
    const int x = static_cast<int>(button->Left + button->Width / 2);
    const int y = static_cast<int>(button->Top + button->Height / 2);
    frm->GLSceneViewer1MouseDown(1, x, y);
  }

  void Key(uint16_t key) { frm->FormKeyDown(key); }
  void Type(char character) { frm->FormKeyPress(character); }

  bool Execute(const std::string& command, std::istringstream& in, const std::string& line) {
    if (command == "host") {
      // A refusal is shown as the game shows errors; the answer comes either way.
      Guarded([this] { frm->GLbtnHostNetGameButtonClick(); });
      Say(dm->GameMode == kGameModeHosted ? "hosted" : "host-failed");
    } else if (command == "join") {
      std::string address;
      in >> address;
      frm->GLbtnJoinNetGameButtonClick();
      if (frm->GLedtIPAddress) frm->GLedtIPAddress->Caption = address;
      Guarded([this] { frm->GLbtnJoinButtonClick(); });
      Say(dm->GameMode == kGameModeJoined ? "joined" : "join-failed");
    } else if (command == "leave") {
      if (dm->GameMode == kGameModeJoined) frm->GLbtnJoinNetGameButtonClick();
      if (dm->GameMode == kGameModeHosted) frm->GLbtnHostNetGameButtonClick();
    } else if (command == "local") {
      frm->GLbtnStartLocalGameButtonClick();
    } else if (command == "finish") {
      frm->GLCarGameWorld1.SetRaceState(RS_Finished);
    } else if (command == "race-ends") {
      const std::size_t start = line.find("race-ends") + 9;
      WriteSetting("race", "ends", start < line.size() ? line.substr(start + 1) : std::string());
    } else if (command == "restart") {
      Key(VK_F9);
    } else if (command == "pause") {
      Key(VK_F5);
    } else if (command == "chat") {
      const std::size_t start = line.find("chat") + 4;
      const std::string text = start < line.size() ? line.substr(start + 1) : std::string();
      Type('t');
      for (const char c : text) Type(c);
      Key(VK_RETURN);
    } else if (command == "car") {
      int code = kCarTypeSedan;
      in >> code;
      if (!frm->GLfrmSelectCar->Visible) frm->StartCarSelection();
      Click(BodyButton(code));
      const TGameCar* car = frm->GLCarGameWorld1.CarByID(frm->LocalCarID);
      Say("car-chosen id=" + std::to_string(frm->LocalCarID) + " body=" + (car ? BodyOf(car) : "none"));
    } else if (command == "drive") {
      double seconds = kDefaultDriveTime;
      in >> seconds;
      FDriving = true;
      FDriveAnnounced = false;
      FDriveUntil = FClock.Seconds() + seconds;
    } else if (command == "watch") {
      FWatched.clear();
      std::vector<int32_t> ids;
      for (int32_t id = 0; in >> id;) ids.push_back(id);
      const TGLCarGameWorld& world = frm->GLCarGameWorld1;
      for (int i = 0; i < world.CarCount(); ++i) {
        const TGameCar* car = world.CarByIndex(i);
        const bool named = ids.empty() || std::find(ids.begin(), ids.end(), car->GetId()) != ids.end();
        if (named && car->GetId() != frm->LocalCarID) FWatched[car->GetId()] = car->Root().Position();
      }
      Say("watching " + std::to_string(FWatched.size()));
    } else if (command == "state") {
      Say(StateLine());
    } else if (command == "stats") {
      std::string counts;
      for (const auto& [from, count] : FStatesFrom) {
        if (!counts.empty()) counts += ',';
        counts += std::to_string(from) + ":" + std::to_string(count);
      }
      FStatesFrom.clear();
      Say("stats from=" + counts);
    } else if (command == "trace-states") {
      std::string onOff;
      in >> onOff;
      FTraceStates = onOff == "on";
    } else if (command == "jumps") {
      Say(JumpsLine());
    } else if (command == "traffic") {
      const TSocketTraffic traffic = SocketTraffic();
      Say("traffic sent=" + std::to_string(traffic.SentBytes) + " received=" + std::to_string(traffic.ReceivedBytes) +
          " sent-datagrams=" + std::to_string(traffic.SentDatagrams) +
          " received-datagrams=" + std::to_string(traffic.ReceivedDatagrams) +
          " dropped-datagrams=" + std::to_string(traffic.DroppedDatagrams));
    } else if (command == "roster") {
      std::string entries;
      for (const TSessionPlayer& entry : dm->Session().Players()) {
        if (!entries.empty()) entries += ',';
        entries += std::to_string(entry.Id) + ":" + std::to_string(dm->CarIDOfPlayer(static_cast<int32_t>(entry.Id))) +
                   ":" + (entry.HostDriven ? "H" : "P");
      }
      Say("roster host=" + std::to_string(dm->Session().HostPlayerId()) + " entries=" + entries);
    } else if (command == "host-car") {
      std::string name;
      in >> name;
      Say("host-car id=" + std::to_string(dm->AddHostCar(name)));
    } else if (command == "driving") {
      std::string cars;
      for (const int32_t car : dm->HostDrivenCarIDs()) cars += (cars.empty() ? "" : ",") + std::to_string(car);
      Say("driving cars=" + cars);
    } else if (command == "frames") {
      Say("frames count=" + std::to_string(FFrames) + " max-ms=" + Fixed(static_cast<float>(FLongestFrame * 1000)) +
          " max-net-ms=" + Fixed(static_cast<float>(FLongestNet * 1000)));
      FFrames = 0;
      FLongestFrame = 0;
      FLongestNet = 0;
    } else if (command == "course") {
      std::string file;
      in >> file;
      std::error_code ignored;
      frm->FPendingCourse = std::filesystem::absolute(file, ignored).string();
      frm->TakePendingCourse();
    } else if (command == "hostile") {
      std::string mode;
      in >> mode;
      BeHostile(mode);
    } else if (command == "quit") {
      Say("bye");
      return false;
    } else if (!command.empty()) {
      Say("error unknown command " + command);
    }
    return true;
  }

  // The course hand-out of a host that means harm, for the guest's checks.
  void BeHostile(const std::string& mode) {
    TCourseSharing& sharing = frm->CourseSharing->Sharing();
    if (mode == "oversize") {
      sharing.ServeBytesForTesting("!GOALLINE 0,0\n" + std::string(kMaxCourseFileBytes, ' '));
    } else if (mode == "refused") {
      sharing.ServeBytesForTesting("!GOALLINE 0,0\n" + std::string(kMaxCourseObjects + 1, 'P') + "\n");
    } else if (mode == "too-many-objects") {
      // Within the loader's own bound, past what a guest takes from the network.
      sharing.ServeBytesForTesting("!GOALLINE 0,0\n" + std::string(kMaxReceivedCourseObjects + 1, 'P') + "\n");
    } else if (mode == "wrong-hash" || mode == "out-of-order") {
      // A course the guests lack, of more than one piece, so they must fetch it.
      const std::string* served = sharing.ServedBytes();
      sharing.ServeBytesForTesting((served ? *served : std::string()) + "# changed\n" + std::string(kCoursePieceBytes, '#'));
      sharing.TamperForTesting = [mode](std::vector<std::vector<uint8_t>>& messages) {
        const auto pieceAt = [&](size_t i) {
          const std::optional<TCourseMessage> m = ParseCourseMessage(messages[i].data(), messages[i].size());
          return m && m->Type == TCourseMessageType::Piece;
        };
        if (messages.empty() || !pieceAt(0)) return;
        if (mode == "wrong-hash") {
          messages[0].back() ^= 0x20;
        } else if (messages.size() > 1) {
          std::swap(messages[0], messages[1]);
        }
      };
    } else if (mode == "stall") {
      // The course stays as it is; only the first piece of it ever goes, so the guests that
      // still lack it wait until they give up on the host.
      sharing.TamperForTesting = [](std::vector<std::vector<uint8_t>>& messages) {
        std::erase_if(messages, [](const std::vector<uint8_t>& message) {
          const std::optional<TCourseMessage> m = ParseCourseMessage(message.data(), message.size());
          return m && m->Type == TCourseMessageType::Piece && m->Offset != 0;
        });
      };
      return;
    } else {
      Say("error unknown hostile mode " + mode);
      return;
    }
    // Every guest hears of the course again, as after a change of course.
    frm->OfferCourse(static_cast<int32_t>(TSession::AllPlayers));
  }

  const IClock& FClock = SystemClock();
  TProgramFolder FFolder;
  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;
  double FLastFrame = 0;  // s
  std::size_t FPrinted = 0;
  bool FWasHost = false;
  std::string FCourseHash;
  uint8_t FGameMode = kGameModeNone;
  bool FDriving = false;
  bool FDriveAnnounced = false;
  double FDriveUntil = 0;  // s
  std::map<int32_t, glm::vec3> FWatched;
  std::map<TPlayerId, int> FStatesFrom;
  bool FTraceStates = false;
  std::map<int32_t, TCarSample> FLastSamples;
  std::vector<float> FSnaps;  // units
  std::vector<float> FMoves;  // units
  int64_t FJumpFrames = 0;
  int64_t FFrames = 0;
  double FLongestFrame = 0;  // s
  double FLongestNet = 0;    // s: the network module's service and timers
};

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  const velmora::TOptions options = velmora::ReadOptions(argc, argv);
  std::unique_ptr<velmora::TGamePeer> peer;
  try {
    peer = std::make_unique<velmora::TGamePeer>(options);
  } catch (const std::exception& error) {
    velmora::Say(std::string("error ") + error.what());
    return 1;
  }
  velmora::Say("ready name=" + options.Name + " port=" + options.Port);
  std::string pending;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int waitMs = static_cast<int>(std::ceil(peer->NextFrameIn() * 1000.0));
    if (poll(&input, 1, waitMs) > 0) {
      char buffer[4096];
      const ssize_t length = read(STDIN_FILENO, buffer, sizeof buffer);
      // The one who drove us went away: leave like a player closing the game.
      if (length <= 0) return 0;
      pending.append(buffer, static_cast<std::size_t>(length));
      for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!peer->Run(line)) return 0;
      }
    }
    if (peer->NextFrameIn() <= 0) peer->Frame();
  }
}
