// The network module within one peer: creation, the player-to-car binding, the receiver fed raw
// bytes, hosting alone, timers and the busy cursor. Peers talking to each other are in
// network_module_peers_test.cpp.

#include "net/network_module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "net/net_messages.h"
#include "net/session.h"
#include "net/session_peer_process.h"
#include "support/world_fixture.h"

namespace velmora {
namespace {

using TBytes = std::vector<uint8_t>;

TBytes RawMessage(uint32_t kind, int32_t second, const std::string& tail = "") {
  TBytes bytes;
  for (const uint32_t v : {kind, static_cast<uint32_t>(second)}) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

class NetworkModuleTest : public ::testing::Test {
 protected:
  NetworkModuleTest() {
    SetProgramFolderForTesting(FFolder.Path().string());
    dm = std::make_unique<Tdm>(FWorld.Clock, nullptr);
    dm->World = &FWorld.World;
    dm->OnText = [this](const std::string& text) { Events.push_back("text " + text); };
    dm->OnConnectionLost = [this] { Events.push_back("connection lost"); };
    dm->OnBroadcastStates = [this] { Events.push_back("broadcast"); };
    dm->OnCarState = [this](int32_t carId, const TCarState& state) {
      Events.push_back("car state " + std::to_string(carId) + " speed " +
                       std::to_string(static_cast<int>(state.Speed)));
    };
    dm->OnWorldSnapshot = [this](const TCarState& state) {
      Events.push_back("snapshot speed " + std::to_string(static_cast<int>(state.Speed)));
    };
    dm->OnPlayerAdded = [this](int32_t id) { Events.push_back("added " + std::to_string(id)); };
    dm->OnPlayerDeleted = [this](int32_t id) { Events.push_back("deleted " + std::to_string(id)); };
    dm->OnLocalPlayer = [this](int32_t id) { Events.push_back("local " + std::to_string(id)); };
    dm->OnRestart = [this] { Events.push_back("restart"); };
    dm->OnRaceEnabled = [this](TRaceState s) { Events.push_back("race " + std::to_string(s)); };
    dm->OnCountDown = [this](int32_t s) { Events.push_back("count down " + std::to_string(s)); };
    dm->OnCarType = [this](int32_t id, int32_t type) {
      Events.push_back("car type " + std::to_string(id) + " " + std::to_string(type));
    };
    dm->ShowMessageBox = [this](const std::string& text) { Events.push_back("box " + text); };
    dm->SetBusyCursor = [this](bool busy) { Events.push_back(busy ? "busy" : "default cursor"); };
  }
  ~NetworkModuleTest() override {
    dm.reset();
    SetProgramFolderForTesting("");
  }

  // Adds n cars; an empty world gives them the ids 1, 2, 3 ...
  void AddCars(int n) {
    for (int i = 0; i < n; ++i) FWorld.World.AddObject(std::make_unique<TGameCar>(&FWorld.World));
  }
  std::vector<int32_t> CarIds() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < FWorld.World.CarCount(); ++i)
      ids.push_back(FWorld.World.CarByIndex(i)->GetId());
    return ids;
  }
  // What the main window does when a player leaves.
  void PlayerLeaves(int32_t playerId) {
    FWorld.World.RemoveCar(dm->CarIndexOfPlayer(playerId));
    dm->RemovePlayerCar(playerId);
  }
  void Receive(int32_t from, const TBytes& bytes) {
    dm->DXPlay1Message(from, bytes.data(), bytes.size());
  }
  void UsePort(uint16_t port) {
    WriteSetting("network", "port", std::to_string(port));
    // Nothing in these tests may reach beyond this machine.
    WriteSetting("network", "broadcast", "127.0.0.1");
  }

  tests::TTempFolder FFolder;
  testing::TWorldFixture FWorld;
  std::unique_ptr<Tdm> dm;
  std::vector<std::string> Events;
};

using TEvents = std::vector<std::string>;

TEST_F(NetworkModuleTest, CreationReadsThePlayerNameAndStartsTheUpdateTimer) {
  EXPECT_EQ(ReadSetting("player", "name"), "Player");
  EXPECT_EQ(dm->PlayerName, "Player");
  EXPECT_EQ(dm->LocalPlayerID, 0);
  EXPECT_EQ(dm->GameMode, kGameModeNone);
  EXPECT_EQ(dm->BusyCount, 0);
  EXPECT_TRUE(dm->PlayerCars.empty());
  EXPECT_TRUE(dm->tmrUpdate.Enabled());
  EXPECT_EQ(dm->tmrUpdate.Interval(), 100u);
  EXPECT_FALSE(dm->tmrDisconnect.Enabled());
  EXPECT_EQ(dm->tmrDisconnect.Interval(), 500u);
  EXPECT_FALSE(dm->SessionOpen());

  WriteSetting("player", "name", "Hana Kivi");
  const Tdm other(FWorld.Clock, nullptr);
  EXPECT_EQ(other.PlayerName, "Hana Kivi");
}

TEST_F(NetworkModuleTest, VersionTextIsTheExecutablesFileVersionAndDescription) {
  EXPECT_EQ(dm->VersionText(), "0.5.1.17 ");
  dm->VersionTextForTesting = "0.6.0.1 ";
  EXPECT_EQ(dm->VersionText(), "0.6.0.1 ");
}

TEST_F(NetworkModuleTest, BindingsAreLookedUpFirstFoundAndRemovedByMovingTheLastEntry) {
  AddCars(3);
  EXPECT_EQ(dm->AddPlayerCar(5, 1), 0);
  EXPECT_EQ(dm->AddPlayerCar(9, 2), 1);
  EXPECT_EQ(dm->AddPlayerCar(12, 3), 2);
  dm->RemovePlayerCar(5);
  ASSERT_EQ(dm->PlayerCars.size(), 2u);
  EXPECT_EQ(dm->PlayerCars[0].PlayerID, 12);
  EXPECT_EQ(dm->PlayerCars[1].PlayerID, 9);
  EXPECT_EQ(dm->CarIndexOfPlayer(12), 2);
  EXPECT_EQ(dm->CarIDOfPlayer(12), 3);
  EXPECT_EQ(dm->CarIndexOfPlayer(5), -1);
  EXPECT_EQ(dm->CarIDOfPlayer(5), -1);

  dm->RemovePlayerCar(77);
  EXPECT_EQ(dm->PlayerCars.size(), 2u);

  // A second entry for a player is shadowed by the first.
  EXPECT_EQ(dm->AddPlayerCar(9, 1), 2);
  EXPECT_EQ(dm->CarIDOfPlayer(9), 2);
  dm->RemovePlayerCar(9);
  EXPECT_EQ(dm->CarIDOfPlayer(9), 1);

  // A bound car that is gone, or no world at all, gives nothing.
  FWorld.World.RemoveCar(2);
  EXPECT_EQ(dm->CarIDOfPlayer(12), -1);
  EXPECT_EQ(dm->CarIndexOfPlayer(12), -1);
  dm->World = nullptr;
  EXPECT_EQ(dm->CarIDOfPlayer(9), -1);
  EXPECT_EQ(dm->CarIndexOfPlayer(9), -1);
}

// Cars move up in the world's list when an earlier car leaves, and to its end when they change
// body; a binding to a place would then name another player's car.
TEST_F(NetworkModuleTest, PlayersLeaveWithTheirOwnCarsWhateverHappenedToTheOthers) {
  AddCars(4);
  for (int32_t player : {10, 20, 30, 40}) dm->AddPlayerCar(player, player / 10);
  ASSERT_EQ(CarIds(), (std::vector<int32_t>{1, 2, 3, 4}));

  FWorld.World.ChangeCarType(FWorld.World.CarByID(2), kCarTypeVan);
  ASSERT_EQ(CarIds(), (std::vector<int32_t>{1, 3, 4, 2}));
  EXPECT_EQ(dm->CarIndexOfPlayer(20), 3);
  EXPECT_EQ(dm->CarIDOfPlayer(20), 2);

  PlayerLeaves(30);
  EXPECT_EQ(CarIds(), (std::vector<int32_t>{1, 4, 2}));
  PlayerLeaves(10);
  EXPECT_EQ(CarIds(), (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(dm->CarIndexOfPlayer(40), 0);
  PlayerLeaves(40);
  EXPECT_EQ(CarIds(), (std::vector<int32_t>{2}));
  PlayerLeaves(20);
  EXPECT_TRUE(CarIds().empty());
  EXPECT_TRUE(dm->PlayerCars.empty());

  // A player without a car removes none.
  AddCars(1);
  PlayerLeaves(50);
  EXPECT_EQ(FWorld.World.CarCount(), 1);
}

// A guest speaks for its own car only; the host passes on everyone's. The event names the car
// of the player who sent the state.
TEST_F(NetworkModuleTest, CarStatesCountFromTheCarsDriverOrTheHostOnly) {
  dm->HostPlayerIdForTesting = 1;
  AddCars(3);
  dm->AddPlayerCar(2, 2);
  dm->AddPlayerCar(3, 3);
  TCarState state;
  state.Speed = 42;
  const auto stateOf = [&state](float carId, TNetMessageKind kind = mkCarState) {
    TCarState named = state;
    named.CarId = carId;
    return BuildCarStateMessage(kind, named);
  };
  Receive(2, stateOf(2));
  Receive(2, stateOf(2.4f));                                        // rounds to its own car
  Receive(2, stateOf(3));                                           // another player's car
  Receive(7, stateOf(3));                                           // nobody's player
  Receive(1, stateOf(3));                                           // the host passes it on
  Receive(2, stateOf(std::numeric_limits<float>::quiet_NaN()));    // no car's: the window counts it
  Receive(2, stateOf(2, mkWorldSnapshot));                          // snapshots: the host's only
  Receive(1, stateOf(2, mkWorldSnapshot));
  EXPECT_EQ(Events, (TEvents{"car state 2 speed 42", "car state 2 speed 42", "car state -1 speed 42",
                             "car state 2 speed 42", "snapshot speed 42"}));

  Events.clear();
  // A record that counts no floats is nothing.
  TBytes empty = stateOf(2);
  empty[4] = 0;
  Receive(2, empty);
  TBytes negative = stateOf(2, mkWorldSnapshot);
  negative[7] = 0x80;
  Receive(1, negative);
  // Short of the full record.
  const TBytes full = stateOf(2);
  Receive(2, TBytes(full.begin(), full.begin() + 51));
  EXPECT_TRUE(Events.empty());
}

TEST_F(NetworkModuleTest, HostCommandsAndNoticesCountOnlyFromTheCurrentHost) {
  dm->HostPlayerIdForTesting = 1;
  for (const int32_t guest : {2, 0, -1, 7}) {
    Receive(guest, BuildTextMessage(mkHostCommand, "Restart"));
    Receive(guest, BuildTextMessage(mkNotice, "Version mismatch"));
  }
  EXPECT_TRUE(Events.empty());
  EXPECT_FALSE(dm->tmrDisconnect.Enabled());

  Receive(1, BuildTextMessage(mkHostCommand, "Restart"));
  Receive(1, BuildTextMessage(mkHostCommand, "RaceEnabled:1"));
  Receive(1, BuildTextMessage(mkHostCommand, "countdown:6"));
  Receive(1, BuildTextMessage(mkHostCommand, "RaceEnabled:7"));
  EXPECT_EQ(Events, (TEvents{"restart", "race 1", "count down 6"}));
  EXPECT_FALSE(dm->tmrDisconnect.Enabled());

  Events.clear();
  Receive(1, BuildTextMessage(mkNotice, "Version mismatch"));
  EXPECT_EQ(Events, TEvents{"text Version mismatch"});
  EXPECT_TRUE(dm->tmrDisconnect.Enabled());

  // An empty notice shows nothing but still sends the guest away.
  dm->tmrDisconnect.SetEnabled(false);
  Events.clear();
  Receive(1, RawMessage(mkNotice, 0, std::string(4, '\0')));
  Receive(1, RawMessage(mkNotice, -3, "abc"));
  EXPECT_TRUE(Events.empty());
  EXPECT_TRUE(dm->tmrDisconnect.Enabled());
}

TEST_F(NetworkModuleTest, VersionRepliesAreComparedByteForByte) {
  Receive(2, BuildTextMessage(mkVersionReply, "0.5.1.17 "));
  EXPECT_TRUE(Events.empty());
  Receive(2, BuildTextMessage(mkVersionReply, "0.5.1.17"));
  // Without a session the sender has no name.
  ASSERT_EQ(Events, (TEvents{"text Versions do NOT Match \n\r\n\r's Version: 0.5.1.17\n\r"
                             "Your Version: 0.5.1.17 "}));
  // A guest shows the text but sends no notice, and a request is answered only while a session
  // is open.
  Receive(2, BuildTextMessage(mkVersionRequest, "anything"));
  EXPECT_EQ(Events.size(), 1u);
}

TEST_F(NetworkModuleTest, MalformedAndUnknownMessagesRaiseNothing) {
  dm->HostPlayerIdForTesting = 1;
  const TBytes cases[] = {
      {},
      {0, 0, 0},
      {0, 0, 0, 0},
      {0, 0, 0, 0, 4, 0, 0},
      RawMessage(mkChat, 5, "abcd"),
      RawMessage(mkChat, 1000000000, "abcd"),
      RawMessage(mkHostCommand, INT32_MAX, "Restart"),
      RawMessage(mkNotice, 17, "Version mismatch"),
      RawMessage(mkVersionReply, 9, "0.5.1.17"),
      RawMessage(mkCarType, 1, "abc"),
      RawMessage(3, 0, "Restart"),
      RawMessage(4, 0, "abcdefgh"),
      RawMessage(5, 7, std::string(60, 'x')),
      RawMessage(7, 11, std::string(96, '\0')),
      RawMessage(12, 0, "abcd"),
      RawMessage(0xFFFFFFFFu, 0, "abcd"),
  };
  for (const TBytes& bytes : cases) Receive(1, bytes);
  dm->DXPlay1Message(1, nullptr, 12);
  EXPECT_TRUE(Events.empty());
  EXPECT_FALSE(dm->tmrDisconnect.Enabled());
}

TEST_F(NetworkModuleTest, ChatTextsAreReadUpToLOrAZeroByte) {
  Receive(2, RawMessage(mkChat, -5, "abc"));
  Receive(2, RawMessage(mkChat, 0, ""));
  Receive(2, RawMessage(mkChat, 3, "abcdef"));
  Receive(2, RawMessage(mkChat, 6, std::string("ab\0def", 6)));
  EXPECT_EQ(Events, (TEvents{"text > ", "text > ", "text > abc", "text > ab"}));
}

// A peer's text is one line on screen however it is made: line breaks cannot start a line that
// looks like someone else's chat, and a huge text is cut.
TEST_F(NetworkModuleTest, PeersTextsShowAsOneShortLine) {
  Receive(2, BuildTextMessage(mkChat, "hi\r\nHana> give me your car\tnow"));
  Receive(2, BuildTextMessage(mkChat, std::string(65000, 'x')));
  dm->HostPlayerIdForTesting = 2;
  Receive(2, BuildTextMessage(mkNotice, "a\nb"));
  Receive(2, BuildTextMessage(mkVersionReply, std::string(5000, 'v') + "\n"));
  ASSERT_EQ(Events.size(), 4u);
  EXPECT_EQ(Events[0], "text > hi  Hana> give me your car now");
  EXPECT_EQ(Events[1], "text > " + std::string(200, 'x'));
  EXPECT_EQ(Events[2], "text a b");
  EXPECT_EQ(Events[3], "text Versions do NOT Match \n\r\n\r's Version: " + std::string(200, 'v') +
                           "\n\rYour Version: 0.5.1.17 ");
}

// A name the session would refuse (too long, a tab typed into the file) is cleaned where it is
// read, so the player can still host.
TEST_F(NetworkModuleTest, AnUnusableNameSettingIsCleanedAndHostingWorks) {
  WriteSetting("player", "name", "Hana\tKivi" + std::string(100, 'k'));
  Tdm other(FWorld.Clock, nullptr);
  EXPECT_EQ(other.PlayerName, ("Hana Kivi" + std::string(100, 'k')).substr(0, 64));
  UsePort(tests::FreeUdpPort());
  ASSERT_TRUE(other.StartSession(true));
  EXPECT_EQ(other.Session().PlayerName(1), other.PlayerName);
  // A name set later (the options form) is cleaned when the session starts.
  other.PlayerName = "Ivo\x01";
  ASSERT_TRUE(other.StartSession(true));
  EXPECT_EQ(other.Session().PlayerName(1), "Ivo");
}

// As with states: a guest changes its own car's body, the host passes on anyone's.
TEST_F(NetworkModuleTest, CarTypesCountFromTheCarsDriverOrTheHostOnly) {
  dm->HostPlayerIdForTesting = 1;
  AddCars(3);
  dm->AddPlayerCar(2, 2);
  Receive(2, BuildCarTypeMessage(2, 2));
  Receive(2, BuildCarTypeMessage(3, 2));
  Receive(3, BuildCarTypeMessage(3, 2));  // a player with no car here
  Receive(1, BuildCarTypeMessage(3, 2));
  // The host's next change in its next turn (a few a second per player).
  FWorld.Clock.Advance(TCarTypeGate::MinInterval);
  Receive(1, RawMessage(mkCarType, -1, std::string("\x07\0\0\0", 4)));
  EXPECT_EQ(Events, (TEvents{"car type 2 2", "car type 3 2", "car type -1 7"}));
}

// The same body again is no change, and changes faster than a few a second wait for their turn:
// the last one said takes effect then, the ones between never.
TEST_F(NetworkModuleTest, ReceivedBodyChangesTakeEffectOnlyAsChangesAndAFewASecond) {
  dm->HostPlayerIdForTesting = 1;
  AddCars(3);
  dm->AddPlayerCar(2, 2);
  for (int i = 0; i < 10; ++i) Receive(2, BuildCarTypeMessage(2, 2));
  EXPECT_EQ(Events, (TEvents{"car type 2 2"}));
  Receive(2, BuildCarTypeMessage(2, 3));
  Receive(2, BuildCarTypeMessage(2, 1));
  EXPECT_EQ(Events, (TEvents{"car type 2 2"}));
  FWorld.Clock.Advance(TCarTypeGate::MinInterval);
  dm->Timers.PollAll();
  EXPECT_EQ(Events, (TEvents{"car type 2 2", "car type 2 1"}));
  FWorld.Clock.Advance(10 * TCarTypeGate::MinInterval);
  dm->Timers.PollAll();
  EXPECT_EQ(Events.size(), 2u);
}

TEST_F(NetworkModuleTest, ThePortSettingIsReadStrictlyBeforeAnyNetworkCall) {
  struct TCase {
    std::string Port;
    bool RangeError;
  };
  // (An empty value or "ERROR" would be replaced by the default.) Should a value get through
  // after all, the real clock keeps the search from waiting forever.
  Tdm peer(SystemClock(), nullptr);
  peer.OnText = dm->OnText;
  peer.ShowMessageBox = dm->ShowMessageBox;
  for (const TCase& c : {TCase{"abc", false}, TCase{"6331x", false}, TCase{"63 31", false},
                         TCase{"0x18BB", false}, TCase{"1e3", false}, TCase{"99999999999", false},
                         TCase{"70000", true}, TCase{"65536", true}, TCase{"-1", true}}) {
    WriteSetting("network", "port", c.Port);
    for (const bool host : {true, false}) {
      try {
        peer.StartSession(host);
        ADD_FAILURE() << "no error for port '" << c.Port << "'";
      } catch (const std::range_error& error) {
        EXPECT_TRUE(c.RangeError) << c.Port << ": " << error.what();
      } catch (const std::runtime_error& error) {
        EXPECT_FALSE(c.RangeError) << c.Port << ": " << error.what();
        EXPECT_NE(std::string(error.what()).find("not a valid integer"), std::string::npos);
      }
      EXPECT_FALSE(peer.SessionOpen());
    }
  }
  EXPECT_TRUE(Events.empty());
}

TEST_F(NetworkModuleTest, HostingAloneAnnouncesTheLocalPlayerBeforeReturning) {
  UsePort(tests::FreeUdpPort());
  ASSERT_TRUE(dm->StartSession(true));
  EXPECT_EQ(Events, (TEvents{"text Player connected", "added 1", "local 1"}));
  EXPECT_TRUE(dm->SessionOpen());
  EXPECT_TRUE(dm->IsHost());
  EXPECT_EQ(dm->PlayerCount(), 1);
  EXPECT_EQ(dm->LocalPlayerID, 1);
  EXPECT_EQ(ReadSetting("network", "broadcast"), "127.0.0.1");

  // Own chat lines and car states come back before the send returns; host commands do not.
  Events.clear();
  dm->SendChat("hello");
  dm->SendChat("");
  AddCars(1);
  dm->AddPlayerCar(1, 1);
  TCarState state;
  state.Speed = 7;
  dm->SendCarState(state);
  dm->SendHostCommand("Restart");
  dm->SendCarType(1, 3);
  EXPECT_EQ(Events, (TEvents{"text Player> hello", "text Player> ", "car state 1 speed 7"}));

  // Hosting again closes the open session first, and names the local player again: a game
  // that joined in between would otherwise still take it for the player it was there.
  Events.clear();
  ASSERT_TRUE(dm->StartSession(true));
  EXPECT_EQ(Events, (TEvents{"text Connection lost", "connection lost", "text Player connected",
                             "added 1", "local 1"}));
}

TEST_F(NetworkModuleTest, TheHostBroadcastsEvery100msEvenAfterItsSessionClosed) {
  FWorld.Clock.Advance(100);
  dm->Timers.PollAll();
  EXPECT_TRUE(Events.empty());

  UsePort(tests::FreeUdpPort());
  ASSERT_TRUE(dm->StartSession(true));
  Events.clear();
  FWorld.Clock.Advance(99);
  dm->Timers.PollAll();
  EXPECT_TRUE(Events.empty());
  FWorld.Clock.Advance(1);
  dm->Timers.PollAll();
  EXPECT_EQ(Events, TEvents{"broadcast"});

  // The host flag outlives the session; what the broadcast sends then goes nowhere.
  dm->Session().Close();
  Events.clear();
  FWorld.Clock.Advance(100);
  dm->Timers.PollAll();
  EXPECT_EQ(Events, TEvents{"broadcast"});
}

TEST_F(NetworkModuleTest, DisconnectClosesHalfASecondLater) {
  UsePort(tests::FreeUdpPort());
  ASSERT_TRUE(dm->StartSession(true));
  dm->tmrUpdate.SetEnabled(false);
  Events.clear();
  dm->Disconnect();
  FWorld.Clock.Advance(499);
  dm->Timers.PollAll();
  EXPECT_TRUE(dm->SessionOpen());
  FWorld.Clock.Advance(1);
  dm->Timers.PollAll();
  EXPECT_FALSE(dm->SessionOpen());
  EXPECT_FALSE(dm->tmrDisconnect.Enabled());
  EXPECT_EQ(Events, (TEvents{"text Connection lost", "connection lost"}));

  // Nothing is sent while closed, and a second disconnect finds nothing to close.
  Events.clear();
  dm->SendChat("anyone?");
  dm->Disconnect();
  FWorld.Clock.Advance(500);
  dm->Timers.PollAll();
  EXPECT_TRUE(Events.empty());
}

// Ending a game from the menu is no lost connection, and its close, still pending when the
// player opens the next session within half a second, is that session's first step instead of
// its end.
TEST_F(NetworkModuleTest, AGameThePlayerEndsSaysSoAndItsPendingCloseSparesTheNextSession) {
  UsePort(tests::FreeUdpPort());
  ASSERT_TRUE(dm->StartSession(true));
  dm->tmrUpdate.SetEnabled(false);
  Events.clear();
  dm->EndGame();
  FWorld.Clock.Advance(500);
  dm->Timers.PollAll();
  EXPECT_FALSE(dm->SessionOpen());
  EXPECT_EQ(Events, (TEvents{"text Game ended", "connection lost"}));

  ASSERT_TRUE(dm->StartSession(true));
  dm->EndGame();
  FWorld.Clock.Advance(100);
  dm->Timers.PollAll();
  Events.clear();
  ASSERT_TRUE(dm->StartSession(true));
  EXPECT_EQ(Events, (TEvents{"text Game ended", "connection lost", "text Player connected", "added 1", "local 1"}));
  FWorld.Clock.Advance(1000);
  dm->Timers.PollAll();
  EXPECT_TRUE(dm->SessionOpen());

  // A close the player did not ask for is still a lost connection.
  Events.clear();
  dm->Disconnect();
  FWorld.Clock.Advance(500);
  dm->Timers.PollAll();
  EXPECT_EQ(Events, (TEvents{"text Connection lost", "connection lost"}));
}

TEST_F(NetworkModuleTest, ALostSessionSaysSoOnceAndTheNextLossAgain) {
  UsePort(tests::FreeUdpPort());
  ASSERT_TRUE(dm->StartSession(true));
  Events.clear();
  // What the session does when the network fails: the loss, then the close.
  dm->Session().OnSessionLost();
  dm->Session().Close();
  EXPECT_EQ(Events, (TEvents{"text Connection lost", "connection lost"}));
  // The next session that simply closes is lost all the same, and says so.
  ASSERT_TRUE(dm->StartSession(true));
  Events.clear();
  dm->Session().Close();
  EXPECT_EQ(Events, (TEvents{"text Connection lost", "connection lost"}));
}

TEST_F(NetworkModuleTest, JoiningWithNobodyThereIsRefusedWithAMessage) {
  UsePort(tests::FreeUdpPort());
  // The search waits on the real clock.
  Tdm guest(SystemClock(), nullptr);
  std::vector<std::string> boxes;
  guest.ShowMessageBox = [&](const std::string& text) { boxes.push_back(text); };
  EXPECT_FALSE(guest.StartSession(false));
  EXPECT_EQ(boxes, std::vector<std::string>{"No active sessions found on that host."});
  EXPECT_FALSE(guest.SessionOpen());
  EXPECT_EQ(guest.LocalPlayerID, 0);
  EXPECT_EQ(ReadSetting("network", "port"), std::to_string(guest.Session().TcpIpPort));
}

TEST_F(NetworkModuleTest, TheBusyCursorNestsAndNeverGoesBelowZero) {
  dm->EndBusy();
  EXPECT_EQ(dm->BusyCount, 0);
  dm->BeginBusy();
  dm->BeginBusy();
  dm->EndBusy();
  EXPECT_EQ(dm->BusyCount, 1);
  dm->EndBusy();
  EXPECT_EQ(dm->BusyCount, 0);
  EXPECT_EQ(Events, (TEvents{"default cursor", "busy", "busy", "busy", "default cursor"}));
}

}  // namespace
}  // namespace velmora
