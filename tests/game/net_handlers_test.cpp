// The main window's network handlers: car states matched by id, the cars made and removed as
// players come and go, the host's race commands on a guest, and body changes. Single-peer cases
// call the handlers as the network module would; the player cases run three games in this
// process over ENet on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/number_format.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "game/main_window.h"
#include "game/option_settings.h"
#include "net/network_module.h"
#include "net/session.h"
#include "support/game_folder.h"
#include "world/car.h"
#include "world/car_state.h"

namespace velmora {
namespace {

using testing::BodyOf;

using namespace std::chrono_literals;

// A course with no objects at all: the cars are the only objects, so their ids are 1, 2, ...
const char* const kEmptyCourse = "!LAPS 3\n";

std::vector<int32_t> CarIds(const TGLCarGameWorld& world) {
  std::vector<int32_t> ids;
  for (int i = 0; i < world.CarCount(); ++i) ids.push_back(world.CarByIndex(i)->GetId());
  return ids;
}

TCarState StateAt(float id, float x, float z, float speed = 0) {
  TCarState state;
  state.CarId = id;
  state.PosX = x;
  state.PosY = 20;
  state.PosZ = z;
  state.DirX = 1;
  state.Speed = speed;
  state.BestLap = 1e8f;
  return state;
}

// Every game of a test runs in one program folder (settings are the program's, one per
// process), with no speech.
class TGameFolder : public testing::TGameFolder {
 public:
  TGameFolder() : testing::TGameFolder(kEmptyCourse) { WriteSetting("General", "SpeechEngine", "-2"); }
};

// One player's game as the platform starts it: the main window, then the network module, then
// the window shown.
struct TGame {
  TGame(const IClock& clock, const std::string& name) {
    frm = std::make_unique<TfrmMain>(clock);
    Guarded([this] { frm->FormCreate(); });
    dm = std::make_unique<Tdm>(clock, nullptr);
    dm->PlayerName = name;
    frm->dm = dm.get();
    Guarded([this] { frm->FormShow(); });
  }
  ~TGame() {
    dm.reset();
    frm->dm = nullptr;
  }
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  TGLCarGameWorld& World() const { return frm->GLCarGameWorld1; }
  TGameCar* LocalCar() const { return World().CarByID(frm->LocalCarID); }
  bool HasMessage(const std::string& text) const {
    return std::find(frm->FMessages->begin(), frm->FMessages->end(), text) != frm->FMessages->end();
  }
  // Frames of 100 ms on a manual clock.
  void RunFrames(TManualClock& clock, double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 10)); ++i) {
      clock.Advance(100);
      Guarded([this] { frm->GLCadencer1Progress(0.1); });
    }
  }

  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;
};

// One guest's game with four cars (ids 1 to 4; the first is the local car), no session.
class NetHandlersTest : public ::testing::Test {
 protected:
  NetHandlersTest() {
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });
    game = std::make_unique<TGame>(clock, "Solo");
    for (int i = 0; i < 3; ++i) game->frm->SpawnCar();
    game->frm->SetGameMode(kGameModeJoined);
  }
  ~NetHandlersTest() override {
    game.reset();
    SetErrorHandler({});
  }

  TfrmMain& frm() const { return *game->frm; }
  TGLCarGameWorld& World() const { return game->World(); }
  glm::vec3 PositionOf(int32_t id) const { return World().CarByID(id)->Root().Position(); }

  TGameFolder folder;
  TManualClock clock{5000};
  std::vector<std::string> Errors;
  std::unique_ptr<TGame> game;
};

TEST_F(NetHandlersTest, AStateGoesToTheCarWhoseIdIsNearestItsFirstFloatHalvesToEven) {
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  ASSERT_EQ(CarIds(World()), (std::vector<int32_t>{1, 2, 3, 4}));
  ASSERT_EQ(frm().LocalCarID, 1);
  struct Case {
    float sent;
    int32_t to;
  };
  for (const Case c : {Case{2.0f, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{2.51f, 3}, Case{3.49f, 3}}) {
    frm().NetCarState(-1, StateAt(c.sent, 700 + c.sent, 900));
    EXPECT_EQ(PositionOf(c.to).x, 700 + c.sent) << c.sent;
  }
  // No car has id 9, nor 5: nothing changes, nothing is reported.
  const std::vector<int32_t> before = CarIds(World());
  frm().NetCarState(-1, StateAt(9, 1, 1));
  frm().NetCarState(-1, StateAt(5.4f, 1, 1));
  EXPECT_EQ(PositionOf(4).x, 703.5f);
  EXPECT_EQ(CarIds(World()), before);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(NetHandlersTest, AStateWithANumberThatIsNotFiniteIsNoCarsStateButStillCounts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const glm::vec3 before = PositionOf(2);
  for (TCarState state : {StateAt(2, nan, 0), StateAt(2, 0, inf), StateAt(nan, 0, 0)}) {
    frm().NetCarState(-1, state);
  }
  TCarState badDirection = StateAt(2, 5, 5);
  badDirection.DirY = -inf;
  frm().NetCarState(-1, badDirection);
  EXPECT_EQ(PositionOf(2), before);
  EXPECT_EQ(frm().ReceivedStateCount, 4);
  // The next good one is taken as usual.
  frm().NetCarState(-1, StateAt(2, 5, 5));
  EXPECT_EQ(PositionOf(2).x, 5.0f);
}

TEST_F(NetHandlersTest, TheLocalCarIsCorrectedFromTheNetworkOnlyAfterSixThousandStates) {
  const glm::vec3 home = PositionOf(1);
  // The peer's own states come back to it: they never move the car it drives.
  for (int i = 0; i < 6000; ++i) frm().NetCarState(-1, StateAt(1, 111, 222));
  EXPECT_EQ(PositionOf(1), home);
  EXPECT_EQ(frm().ReceivedStateCount, 6000);
  frm().NetCarState(-1, StateAt(1, 111, 222));  // 6000 is not above 6000
  EXPECT_EQ(PositionOf(1), home);
  frm().NetCarState(-1, StateAt(1, 333, 444));
  EXPECT_EQ(PositionOf(1).x, 333.0f);
  EXPECT_EQ(frm().ReceivedStateCount, 1);
}

TEST_F(NetHandlersTest, AfterARestartTheFirstOwnStateAfterAThousandMoreIsApplied) {
  struct Case {
    int others;  // states of other cars handled after the restart, before the own one
    bool applied;
  };
  for (const Case c : {Case{999, false}, Case{1000, true}}) {
    frm().NetRestart();
    EXPECT_EQ(frm().ReceivedStateCount, 5001);
    for (int i = 0; i < c.others; ++i) frm().NetCarState(-1, StateAt(3, 10, 10));
    frm().NetCarState(-1, StateAt(1, 50.0f + c.others, 60));
    EXPECT_EQ(PositionOf(1).x == 50.0f + c.others, c.applied) << c.others;
  }
}

TEST_F(NetHandlersTest, ARestartOnAGuestOpensTheCarSelectionSaysSoAndWaitsForTheHostsCountDown) {
  // What is left of an earlier count-down must not start the new race early.
  World().SetRaceState(RS_CountDown);
  World().StartCountDown(1);
  game->RunFrames(clock, 0.8);
  ASSERT_EQ(World().RaceState(), RS_CountDown);

  frm().NetRestart();

  EXPECT_TRUE(frm().GLfrmSelectCar->Visible);
  EXPECT_TRUE(frm().tmrSelectCar.Enabled());
  EXPECT_EQ(frm().FMessages->back(), "Game Restart");
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  game->RunFrames(clock, 3.0);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  // The host's count-down commands run it, and its end starts the race.
  frm().NetCountDown(2);
  game->RunFrames(clock, 2.1);
  EXPECT_EQ(World().RaceState(), RS_Running);
}

TEST_F(NetHandlersTest, TheHostsRaceStatesPauseAndResumeAGuestWhatEverCountDownWasPending) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;  // as the host sends them
  };
  // F5 on the host during a count-down starts the race (2) and a second F5 pauses it (0); a
  // count-down the guest still had from the host's "CountDown:" must not resume it later.
  for (const Case& c : {Case{"paused after the start", {"CountDown:3", "RaceEnabled:2", "RaceEnabled:0"}},
                        Case{"paused during the count-down", {"CountDown:3", "RaceEnabled:0"}}}) {
    World().SetRaceState(RS_CountDown);
    for (const std::string& command : c.commands) game->dm->HandleHostCommand(command);
    game->RunFrames(clock, 4.0);
    EXPECT_EQ(World().RaceState(), RS_Idle) << c.name;
  }

  World().SetRaceState(RS_CountDown);  // the pause below is a change, so it is announced
  game->frm->FMessages->clear();
  game->dm->HandleHostCommand("RaceEnabled:0");
  EXPECT_EQ(World().RaceState(), RS_Idle);
  EXPECT_EQ(frm().FMessages->back(), "Game paused");
  game->dm->HandleHostCommand("RACEENABLED:2");
  EXPECT_EQ(World().RaceState(), RS_Running);
  EXPECT_EQ(frm().FMessages->back(), "GO! GO! GO!");
  // The count-down command itself is left running: it is how a guest's race starts.
  World().SetRaceState(RS_CountDown);
  game->dm->HandleHostCommand("RaceEnabled:1");
  game->dm->HandleHostCommand("CountDown:1");
  game->RunFrames(clock, 1.1);
  EXPECT_EQ(World().RaceState(), RS_Running);
}

TEST_F(NetHandlersTest, ABodyChangeReplacesTheCarWithThatIdTheLocalOneIncluded) {
  const glm::vec3 where = PositionOf(3);
  game->dm->HandleCarType(3, kCarTypeVan);
  EXPECT_EQ(BodyOf(World().CarByID(3)), "Van");
  EXPECT_EQ(PositionOf(3), where);
  EXPECT_EQ(CarIds(World()), (std::vector<int32_t>{1, 2, 4, 3}));

  // The local car keeps its id in its new body: the player drives on, the camera follows.
  game->dm->HandleCarType(1, kCarTypeWagon);
  EXPECT_EQ(frm().LocalCarID, 1);
  EXPECT_EQ(World().LocalPlayerCarID, 1);
  EXPECT_EQ(BodyOf(game->LocalCar()), "Wagon");
  game->frm->SetGameMode(kGameModeJoined);
  frm().DriveLocalCar(TInputStates{.Up = true}, 0.1);
  EXPECT_GT(game->LocalCar()->FSpeed, 0.0);

  // An id no car has changes nothing.
  game->dm->HandleCarType(42, kCarTypeVan);
  EXPECT_EQ(CarIds(World()), (std::vector<int32_t>{2, 4, 3, 1}));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(NetHandlersTest, APlayerLeavingTakesItsBoundCarAndAnUnboundOneTakesNone) {
  game->dm->AddPlayerCar(7, 3);
  game->dm->AddPlayerCar(8, 4);
  // Car 3 is replaced: it moves to the end of the list, keeping its id and its player.
  game->dm->HandleCarType(3, kCarTypeVan);
  frm().NetPlayerDeleted(8);
  EXPECT_EQ(CarIds(World()), (std::vector<int32_t>{1, 2, 3}));
  frm().NetPlayerDeleted(99);
  EXPECT_EQ(CarIds(World()), (std::vector<int32_t>{1, 2, 3}));
  frm().NetPlayerDeleted(7);
  EXPECT_EQ(CarIds(World()), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(game->dm->CarIndexOfPlayer(7), -1);
}

TEST_F(NetHandlersTest, ALostConnectionReturnsToTheMainMenuAndLeavesTheCars) {
  game->frm->SetGameMode(kGameModeJoined);
  frm().UpdateMenuButtons();
  frm().ShowMenu(false);
  game->dm->OnConnectionLost();
  EXPECT_EQ(game->dm->GameMode, kGameModeNone);
  EXPECT_TRUE(frm().GLfrmMain->Visible);
  EXPECT_EQ(frm().FActiveForm, 0);
  EXPECT_EQ(frm().GLbtnJoinNetGame->Caption, "Join Net Game");
  EXPECT_FALSE(frm().GLbtnResume->Visible);
  EXPECT_EQ(World().CarCount(), 4);
}

// The guest ended its game; its session closes half a second later, and whatever the host sends
// meanwhile is for a game that is over. The close itself ends no game started since.
TEST_F(NetHandlersTest, AGameThatIsOverTakesNoHostCommandsAndItsLateCloseEndsNoOtherGame) {
  frm().GLbtnJoinNetGameButtonClick();
  ASSERT_EQ(frm().GameMode(), kGameModeNone);
  frm().FMessages->clear();
  for (const char* command : {"Restart", "RaceEnabled:1", "CountDown:6"}) game->dm->HandleHostCommand(command);
  game->RunFrames(clock, 7.0);
  EXPECT_TRUE(frm().FMessages->empty()) << frm().FMessages->front();
  EXPECT_FALSE(frm().FSelectCarOpen);
  EXPECT_EQ(World().RaceState(), RS_Running);

  frm().GLbtnStartLocalGameButtonClick();
  ASSERT_EQ(frm().GameMode(), kGameModeLocal);
  game->dm->OnConnectionLost();
  EXPECT_EQ(frm().GameMode(), kGameModeLocal);
  EXPECT_EQ(game->dm->GameMode, kGameModeLocal);
  EXPECT_FALSE(frm().MenuShown());
  EXPECT_TRUE(frm().FSelectCarOpen);
}

// When the host leaves and this guest is made the host, the race is run from here: a finished
// one restarts by itself ten seconds later, and the race keys work.
TEST_F(NetHandlersTest, AGuestMadeTheHostRunsTheRaceFromThen) {
  WriteRaceEndRule(TRaceEndRule::AfterWinner);  // the field is not waited for: a fixed time
  game->dm->HandleHostCommand("RaceEnabled:3");
  ASSERT_EQ(World().RaceState(), RS_Finished);
  EXPECT_FALSE(frm().tmrResetStartCountdown.Enabled());
  frm().RestartRace();
  EXPECT_EQ(World().RaceState(), RS_Finished);

  game->dm->OnBecameHost();
  EXPECT_TRUE(frm().RunsTheRace());
  EXPECT_EQ(frm().GameMode(), kGameModeJoined);
  ASSERT_TRUE(frm().tmrResetStartCountdown.Enabled());
  frm().FMessages->clear();
  clock.Advance(10000);
  frm().Timers.PollAll();
  EXPECT_TRUE(game->HasMessage("Game Restart"));
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  frm().ToggleRace();
  EXPECT_EQ(World().RaceState(), RS_Running);

  // A guest whose race is still on has nothing to restart.
  frm().SetGameMode(kGameModeJoined);
  game->dm->OnBecameHost();
  EXPECT_FALSE(frm().tmrResetStartCountdown.Enabled());
  // Nor does a game that is over become anyone's.
  frm().SetGameMode(kGameModeNone);
  game->dm->OnBecameHost();
  EXPECT_FALSE(frm().RunsTheRace());
}

TEST_F(NetHandlersTest, EveryEventOfTheNetworkModuleReachesItsHandler) {
  game->dm->ShowText("hello");
  EXPECT_EQ(frm().FMessages->back(), "hello");
  game->dm->OnCarState(-1, StateAt(2, 77, 0));
  EXPECT_EQ(PositionOf(2).x, 77.0f);
  game->dm->OnWorldSnapshot(StateAt(0, 88, 0));
  EXPECT_EQ(PositionOf(1).x, 88.0f);
  game->dm->OnCountDown(4);
  EXPECT_EQ(World().CountDownMs(), 4000);
  game->dm->OnRaceEnabled(RS_Idle);
  EXPECT_EQ(World().RaceState(), RS_Idle);
  game->dm->OnRestart();
  EXPECT_EQ(frm().ReceivedStateCount, 5001);
  game->dm->OnCarType(2, kCarTypeWagon);
  EXPECT_EQ(BodyOf(World().CarByID(2)), "Wagon");
  game->dm->AddPlayerCar(5, 4);
  game->dm->OnLocalPlayer(5);
  EXPECT_EQ(frm().LocalCarID, 4);
  game->dm->OnPlayerDeleted(5);
  EXPECT_EQ(World().CarByID(4), nullptr);
  // Without a session there is nobody to count or to send to: the player takes the last car.
  game->dm->OnPlayerAdded(6);
  EXPECT_EQ(game->dm->CarIDOfPlayer(6), CarIds(World()).back());
  game->dm->OnBroadcastStates();
  game->frm->SetGameMode(kGameModeHosted);
  game->dm->OnConnectionLost();
  EXPECT_EQ(game->dm->GameMode, kGameModeNone);
  EXPECT_TRUE(Errors.empty());
}

// Three games in this process, playing over ENet on 127.0.0.1.
class NetworkGameTest : public ::testing::Test {
 protected:
  NetworkGameTest() {
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });
  }
  ~NetworkGameTest() override {
    Games.clear();
    SetErrorHandler({});
  }

  TGame& AddGame(const std::string& name) {
    Games.push_back(std::make_unique<TGame>(SystemClock(), name));
    return *Games.back();
  }

  // One pass of each game's loop but the frames (a joining game's is left to its own thread).
  void ServiceAll(const TGame* except = nullptr) {
    for (const auto& game : Games) {
      if (game.get() == except) continue;
      Guarded([&] { game->dm->Service(); });
      game->frm->Timers.PollAll();
      game->dm->Timers.PollAll();
    }
  }
  bool ServiceUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      ServiceAll();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return done();
  }

  void Host(TGame& game) {
    game.frm->GLbtnHostNetGameButtonClick();
    ASSERT_EQ(game.dm->GameMode, kGameModeHosted);
  }

  // Joining waits for the host's answers, so the others are serviced meanwhile; the joiner is
  // left to the joining thread until it is in.
  void Join(TGame& game) {
    game.frm->GLbtnJoinNetGameButtonClick();
    game.frm->GLedtIPAddress->Caption = "127.0.0.1";
    auto joined = std::async(std::launch::async, [&game] { game.frm->GLbtnJoinButtonClick(); });
    while (joined.wait_for(1ms) != std::future_status::ready) ServiceAll(&game);
    joined.get();
    ASSERT_EQ(game.dm->GameMode, kGameModeJoined);
    const int32_t players = game.dm->PlayerCount();
    ASSERT_TRUE(ServiceUntil([&] {
      return std::all_of(Games.begin(), Games.end(), [&](const auto& g) {
        return !g->dm->SessionOpen() || (g->dm->PlayerCount() == players && g->World().CarCount() == players);
      });
    }));
  }

  // Hana hosts, then Ivo and Jun join: the game most of these tests start from.
  struct TThreePlayers {
    TGame& host;
    TGame& first;
    TGame& second;
  };
  TThreePlayers StartThreePlayers() {
    TGame& host = AddGame("Hana");
    TGame& first = AddGame("Ivo");
    TGame& second = AddGame("Jun");
    Host(host);
    Join(first);
    Join(second);
    return {host, first, second};
  }

  TGameFolder folder;
  std::vector<std::string> Errors;
  std::vector<std::unique_ptr<TGame>> Games;
};

TEST_F(NetworkGameTest, AThirdPlayerGetsOneNewCarOnEachPeerAndDrivesTheThirdOnItsOwn) {
  TGame& host = AddGame("Hana");
  TGame& first = AddGame("Ivo");
  TGame& third = AddGame("Jun");
  Host(host);
  Join(first);
  const std::vector<int32_t> twoCars = CarIds(host.World());
  ASSERT_EQ(twoCars.size(), 2u);

  Join(third);
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  // The host and the first guest each added one car at the end and bound the newcomer to it;
  // the newcomer made all three at once and drives the third.
  for (const TGame* game : {&host, &first, &third}) {
    const std::vector<int32_t> ids = CarIds(game->World());
    ASSERT_EQ(ids.size(), 3u) << game->dm->PlayerName;
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 2), twoCars) << game->dm->PlayerName;
    EXPECT_EQ(ids, CarIds(host.World())) << game->dm->PlayerName;
  }
  const int32_t newcomerCar = CarIds(host.World())[2];
  EXPECT_EQ(host.dm->CarIDOfPlayer(3), newcomerCar);
  EXPECT_EQ(first.dm->CarIDOfPlayer(3), newcomerCar);
  EXPECT_EQ(third.frm->LocalCarID, newcomerCar);
  EXPECT_EQ(first.frm->LocalCarID, twoCars[1]);
  EXPECT_EQ(host.frm->LocalCarID, twoCars[0]);
  // The newcomer also knows whose the first two cars are.
  EXPECT_EQ(third.dm->CarIDOfPlayer(1), twoCars[0]);
  EXPECT_EQ(third.dm->CarIDOfPlayer(2), twoCars[1]);

  // A state sent by the newcomer moves its car on the others, never theirs.
  third.LocalCar()->GetPosition().SetVector({321, 20, 654});
  third.frm->SendLocalCarState();
  ASSERT_TRUE(ServiceUntil([&] {
    return host.World().CarByID(newcomerCar)->Root().Position().x == 321 &&
           first.World().CarByID(newcomerCar)->Root().Position().x == 321;
  }));
  EXPECT_NE(host.LocalCar()->Root().Position().x, 321);

  // A restart reaches the host only as its own: no command comes back to it, yet the count is
  // set all the same.
  host.frm->NetRestart();
  EXPECT_EQ(host.frm->ReceivedStateCount, 5001);
  EXPECT_FALSE(host.HasMessage("Game Restart"));
  EXPECT_EQ(host.World().RaceState(), RS_Running);
}

// A guest may send states and bodies for its own car only: a forged state or body change for
// another player's car is dropped on every peer, while its own still go through.
TEST_F(NetworkGameTest, AGuestCannotSteerOrRebodyAnotherPlayersCar) {
  auto [host, first, second] = StartThreePlayers();
  const int32_t hostCar = host.frm->LocalCarID;
  const int32_t secondCar = second.frm->LocalCarID;
  const int32_t firstCar = first.frm->LocalCarID;

  first.dm->SendCarState(StateAt(static_cast<float>(secondCar), 555, 555));
  first.dm->SendCarType(hostCar, kCarTypeVan);
  first.dm->SendCarState(StateAt(static_cast<float>(firstCar), 444, 444));
  ASSERT_TRUE(ServiceUntil([&] {
    return host.World().CarByID(firstCar)->Root().Position().x == 444 &&
           second.World().CarByID(firstCar)->Root().Position().x == 444;
  }));
  ServiceUntil([] { return false; }, 300ms);
  for (const TGame* game : {&host, &second}) {
    EXPECT_NE(game->World().CarByID(secondCar)->Root().Position().x, 555) << game->dm->PlayerName;
    EXPECT_EQ(BodyOf(game->World().CarByID(hostCar)), "Sedan") << game->dm->PlayerName;
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(NetworkGameTest, AGuestsBodyChangeIsAppliedOnceOnEveryPeerAndALeaveTakesTheRightCar) {
  auto [host, first, second] = StartThreePlayers();
  const std::vector<int32_t> ids = CarIds(host.World());
  ASSERT_EQ(ids.size(), 3u);

  std::vector<int> changes(3, 0);
  for (std::size_t i = 0; i < Games.size(); ++i) {
    auto handler = Games[i]->dm->OnCarType;
    Games[i]->dm->OnCarType = [&changes, i, handler](int32_t id, int32_t type) {
      ++changes[i];
      handler(id, type);
    };
  }
  // The first guest picks the van: its car is replaced at once and goes to the end of the list.
  first.frm->StartCarSelection();
  first.frm->GLbtnVanButtonClick();
  EXPECT_EQ(BodyOf(first.LocalCar()), "Van");
  // The second guest hears it from the first and from the host, but the same body again is no
  // change.
  ASSERT_TRUE(ServiceUntil([&] { return changes == std::vector<int>{1, 1, 1}; }));
  ServiceUntil([] { return false; }, 300ms);
  EXPECT_EQ(changes, (std::vector<int>{1, 1, 1}));
  for (const TGame* game : {&host, &first, &second}) {
    EXPECT_EQ(CarIds(game->World()), (std::vector<int32_t>{ids[0], ids[2], ids[1]})) << game->dm->PlayerName;
    EXPECT_EQ(BodyOf(game->World().CarByID(ids[1])), "Van") << game->dm->PlayerName;
  }
  EXPECT_EQ(first.frm->LocalCarID, ids[1]);

  // The second guest leaves. Its car is now second in the list, where the first guest's was:
  // the car that goes is the leaver's, on the host and on the first guest alike.
  second.frm->GLbtnJoinNetGameButtonClick();
  ASSERT_TRUE(ServiceUntil([&] { return host.World().CarCount() == 2 && first.World().CarCount() == 2; }));
  for (const TGame* game : {&host, &first}) {
    EXPECT_EQ(CarIds(game->World()), (std::vector<int32_t>{ids[0], ids[1]})) << game->dm->PlayerName;
    EXPECT_EQ(BodyOf(game->World().CarByID(ids[1])), "Van") << game->dm->PlayerName;
  }
  EXPECT_EQ(first.frm->LocalCarID, ids[1]);
  // The one who left is back at the main menu with the cars it had.
  EXPECT_EQ(second.dm->GameMode, kGameModeNone);
  EXPECT_TRUE(second.frm->GLfrmMain->Visible);
  EXPECT_EQ(second.World().CarCount(), 3);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The host's computer cars are cars of the session: every peer makes them under the host's ids
// after the players' cars, only the host drives them, and when it leaves the new host does.
TEST_F(NetworkGameTest, TheHostsComputerCarsAreEveryonesAndGoOnWithTheNewHost) {
  WriteSetting("ai", "drivers", "2");
  auto [host, first, second] = StartThreePlayers();
  const std::vector<int32_t> players = CarIds(host.World());
  Guarded([&] { host.frm->RestartRace(); });
  ASSERT_TRUE(ServiceUntil([&] {
    return std::all_of(Games.begin(), Games.end(), [&](const auto& g) {
      return g->World().CarCount() == 5 && CarIds(g->World()) == CarIds(host.World());
    });
  }));
  const std::vector<int32_t> ids = CarIds(host.World());
  EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 3), players);
  const std::vector<int32_t> computer(ids.begin() + 3, ids.end());
  EXPECT_EQ(host.dm->HostDrivenCarIDs(), computer);
  for (const int32_t car : computer) {
    EXPECT_TRUE(host.frm->ComputerDrives(car));
    EXPECT_FALSE(first.frm->ComputerDrives(car));
    EXPECT_FALSE(second.frm->ComputerDrives(car));
  }
  // Their states go out with the host's others.
  host.World().CarByID(computer[1])->GetPosition().SetVector({777, 20, 777});
  ASSERT_TRUE(ServiceUntil([&] {
    return first.World().CarByID(computer[1])->Root().Position().x == 777 &&
           second.World().CarByID(computer[1])->Root().Position().x == 777;
  }));

  // End Net Game: the leaver drops the computer cars, the session keeps them.
  Guarded([&] { host.frm->GLbtnHostNetGameButtonClick(); });
  EXPECT_EQ(CarIds(host.World()), players);
  EXPECT_EQ(host.frm->FComputerDrivers.Count(), 0);
  TGame* newHost = nullptr;
  ASSERT_TRUE(ServiceUntil(
      [&] {
        for (TGame* game : {&first, &second}) Guarded([&] { game->frm->GLCadencer1Progress(0.01); });
        newHost = first.dm->IsHost() ? &first : (second.dm->IsHost() ? &second : nullptr);
        return newHost && newHost->frm->ComputerDrives(computer[0]) && newHost->frm->ComputerDrives(computer[1]) &&
               first.World().CarCount() == 4 && second.World().CarCount() == 4;
      },
      10s));
  TGame& guest = newHost == &first ? second : first;
  EXPECT_FALSE(guest.frm->ComputerDrives(computer[0]));
  EXPECT_EQ(CarIds(guest.World()), CarIds(newHost->World()));

  // One driver fewer at the new host's next start: that car goes on every peer.
  WriteSetting("ai", "drivers", "1");
  Guarded([&] { newHost->frm->RestartRace(); });
  ASSERT_TRUE(ServiceUntil([&] { return guest.World().CarCount() == 3 && newHost->World().CarCount() == 3; }));
  EXPECT_EQ(guest.World().CarByID(computer[1]), nullptr);
  EXPECT_TRUE(newHost->frm->ComputerDrives(computer[0]));
  EXPECT_EQ(newHost->frm->FComputerDrivers.Count(), 1);
  // The selection row's + during the count-down puts one more on the grid at once.
  ASSERT_EQ(newHost->World().RaceState(), RS_CountDown);
  Guarded([&] { newHost->frm->ChangeComputerDriverCount(1); });
  ASSERT_TRUE(ServiceUntil([&] { return guest.World().CarCount() == 4; }));
  EXPECT_EQ(CarIds(guest.World()), CarIds(newHost->World()));
  EXPECT_TRUE(newHost->frm->ComputerDrives(CarIds(newHost->World()).back()));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The cars of a session the player has left stay where they were, but never on the grid of the
// local game it starts next.
TEST_F(NetworkGameTest, ALocalGameAfterANetworkGameHasNoneOfTheSessionsCars) {
  WriteSetting("ai", "drivers", "1");
  TGame& host = AddGame("Hana");
  TGame& guest = AddGame("Ivo");
  Host(host);
  Join(guest);
  guest.frm->GLbtnJoinNetGameButtonClick();
  ASSERT_EQ(guest.World().CarCount(), 2);
  const int32_t own = guest.frm->LocalCarID;

  guest.frm->GLbtnStartLocalGameButtonClick();
  EXPECT_EQ(CarIds(guest.World()), std::vector<int32_t>{own});
  Guarded([&] { guest.frm->RestartRace(); });
  EXPECT_EQ(guest.World().CarCount(), 2);
  EXPECT_EQ(guest.frm->FComputerDrivers.Count(), 1);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Car ids once came from the size of the object list, so after a leave the next newcomer's car
// took the id of a car still there on the host and the older guests, while the newcomer
// numbered its own cars afresh: its states moved another player's car. Ids now follow the
// roster, which never gives one twice.
TEST_F(NetworkGameTest, APlayerJoiningAfterAnotherLeftGetsACarOfItsOwnEverywhere) {
  TGame& host = AddGame("Hana");
  TGame& first = AddGame("Ivo");
  TGame& second = AddGame("Jun");
  TGame& late = AddGame("Kai");
  Host(host);
  Join(first);
  Join(second);
  first.frm->GLbtnJoinNetGameButtonClick();
  ASSERT_TRUE(ServiceUntil([&] { return host.World().CarCount() == 2 && second.World().CarCount() == 2; }));
  Join(late);
  for (const TGame* game : {&host, &second, &late}) {
    std::vector<int32_t> ids = CarIds(game->World());
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end())
        << game->dm->PlayerName << " has two cars of one id";
    EXPECT_EQ(ids.size(), 3u) << game->dm->PlayerName;
  }
  std::vector<int32_t> hostIds = CarIds(host.World());
  std::vector<int32_t> lateIds = CarIds(late.World());
  std::sort(hostIds.begin(), hostIds.end());
  std::sort(lateIds.begin(), lateIds.end());
  EXPECT_EQ(lateIds, hostIds);
  EXPECT_EQ(host.dm->CarIDOfPlayer(4), late.frm->LocalCarID);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A guest sees who is in the game: the players line while Tab is held names everyone the
// session lists, and it waits for the host's start with a hint saying so.
TEST_F(NetworkGameTest, AGuestNamesThePlayersWhileTabIsHeldAndWaitsForTheHostsStart) {
  auto [host, first, second] = StartThreePlayers();
  bool tab = false;
  first.frm->IsTabDown = [&tab] { return tab; };
  first.frm->UpdateRaceDisplay();
  EXPECT_FALSE(first.frm->HUDtxtPlayers->Visible);
  EXPECT_TRUE(first.frm->HUDtxtHint->Visible);
  EXPECT_EQ(first.frm->HUDtxtHint->Text, "Waiting for the host to start");
  EXPECT_EQ(host.frm->FStartHint.Text(kGameModeHosted, true, false), "F9: start the race");

  tab = true;
  first.frm->UpdateRaceDisplay();
  ASSERT_TRUE(first.frm->HUDtxtPlayers->Visible);
  const std::string& line = first.frm->HUDtxtPlayers->Text;
  EXPECT_TRUE(line.starts_with("Players: ")) << line;
  for (const char* name : {"Hana", "Ivo", "Jun"}) EXPECT_NE(line.find(name), std::string::npos) << line;
  // Above the HUD line and the hint, clear of each other.
  EXPECT_LT(first.frm->HUDtxtPlayers->TextPosition.y, first.frm->HUDtxtHint->TextPosition.y);
  EXPECT_LT(first.frm->HUDtxtHint->TextPosition.y, first.frm->HUDtxtRace->TextPosition.y);

  // The host's restart reaches the guest: the hint has done its work.
  host.frm->RestartRace();
  ASSERT_TRUE(ServiceUntil([&] { return first.World().RaceState() == RS_CountDown; }));
  first.frm->UpdateRaceDisplay();
  EXPECT_FALSE(first.frm->HUDtxtHint->Visible);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// --- the other players' cars: which state wins, and how a correction is drawn ---------------

TEST_F(NetHandlersTest, AHostsCopyOfACarGivesWayToItsDriversOwnStatesUntilTheDriverFallsSilent) {
  // Car 3's driver is heard from (the sender's own car is 3); the host's copy of the same car
  // comes in between (the host's own car is 2) and is older than what the driver said.
  frm().NetCarState(3, StateAt(3, 100, 100));
  frm().NetCarState(2, StateAt(3, 90, 100));
  EXPECT_EQ(PositionOf(3).x, 100.0f);
  clock.Advance(300);
  frm().NetCarState(2, StateAt(3, 95, 100));
  EXPECT_EQ(PositionOf(3).x, 100.0f);
  // The driver is not heard from for long enough: the host's view is the best there is.
  clock.Advance(100);
  frm().NetCarState(2, StateAt(3, 97, 100));
  EXPECT_EQ(PositionOf(3).x, 97.0f);
  // And the driver's next state wins again at once.
  frm().NetCarState(3, StateAt(3, 130, 100));
  frm().NetCarState(2, StateAt(3, 98, 100));
  EXPECT_EQ(PositionOf(3).x, 130.0f);
  // The host's own car comes only from the host: every state of it is taken.
  frm().NetCarState(2, StateAt(2, 40, 40));
  EXPECT_EQ(PositionOf(2).x, 40.0f);
}

TEST_F(NetHandlersTest, ACorrectedCarIsWhereTheStateSaysAtOnceAndDrawnThereAfterAShortEase) {
  TGameCar& car = *World().CarByID(3);
  car.GetPosition().SetVector({100, 20, 100});
  car.GetDirection().SetVector({1, 0, 0});
  frm().NetCarState(3, StateAt(3, 110, 100));
  // The car itself (what collides and passes waypoints) jumped; the drawing did not.
  EXPECT_EQ(car.Root().Position().x, 110.0f);
  ASSERT_TRUE(car.Root().DrawnMatrix);
  EXPECT_FLOAT_EQ((*car.Root().DrawnMatrix)[3].x, 100.0f);
  game->RunFrames(clock, 0.1);
  ASSERT_TRUE(car.Root().DrawnMatrix);
  const float drawnX = (*car.Root().DrawnMatrix)[3].x;
  EXPECT_GT(drawnX, 100.0f);
  EXPECT_LT(drawnX, car.Root().Position().x);
  game->RunFrames(clock, 0.2);
  EXPECT_FALSE(car.Root().DrawnMatrix);
  // The local car is never eased: what its player drives is drawn where it is.
  EXPECT_FALSE(World().CarByID(frm().LocalCarID)->Root().DrawnMatrix);
}

}  // namespace
}  // namespace velmora
