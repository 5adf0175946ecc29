// Two or three peers in this one process, each with its own settings folder, race world and
// network module, playing over ENet on 127.0.0.1. A peer's main window is stood in for by the
// few handlers the network module needs answered: a car for every player, bound by its id.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "net/net_messages.h"
#include "net/network_module.h"
#include "net/session.h"
#include "net/session_peer_process.h"
#include "support/world_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using TSteadyClock = std::chrono::steady_clock;

const std::string kMismatchPrefix = "Versions do NOT Match ";

struct TPeer {
  TPeer(const std::string& AName, uint16_t APort, const std::string& AVersion) : Name(AName) {
    WriteSetting("player", "name", AName, Folder.File("settings.ini"));
    WriteSetting("network", "port", std::to_string(APort), Folder.File("settings.ini"));
    // Nothing in these tests may reach beyond this machine.
    WriteSetting("network", "broadcast", "127.0.0.1", Folder.File("settings.ini"));
    UseSettings();
    dm = std::make_unique<Tdm>(SystemClock(), nullptr);
    if (!AVersion.empty()) dm->VersionTextForTesting = AVersion;
    dm->World = &World();
    // The game starts with one car, before any session.
    SpawnCar();

    dm->OnText = [this](const std::string& text) {
      Texts.push_back(text);
      if (text == "Version mismatch") NoticeTime = TSteadyClock::now();
    };
    dm->OnConnectionLost = [this] {
      ++ConnectionLost;
      ClosedTime = TSteadyClock::now();
    };
    dm->OnPlayerAdded = [this](int32_t id) {
      while (World().CarCount() < dm->PlayerCount()) SpawnCar();
      dm->AddPlayerCar(id, World().CarByIndex(World().CarCount() - 1)->GetId());
    };
    dm->OnLocalPlayer = [this](int32_t id) { LocalCarID = dm->CarIDOfPlayer(id); };
    dm->OnPlayerDeleted = [this](int32_t id) {
      World().RemoveCar(dm->CarIndexOfPlayer(id));
      dm->RemovePlayerCar(id);
    };
    dm->OnCarState = [this](int32_t carId, const TCarState&) { CarStates.push_back(carId); };
    dm->OnRestart = [this] { ++Restarts; };
    dm->OnRaceEnabled = [this](TRaceState state) { RaceStates.push_back(state); };
    dm->OnCountDown = [this](int32_t seconds) { CountDowns.push_back(seconds); };
    dm->OnCarType = [this](int32_t carId, int32_t carType) {
      ++CarTypes;
      World().ChangeCarType(World().CarByID(carId), carType);
    };
  }

  // Settings are read from the program folder, which is one for the whole process.
  void UseSettings() const { SetProgramFolderForTesting(Folder.Path().string()); }
  TGLCarGameWorld& World() { return Fixture.World; }
  void SpawnCar() { World().AddObject(std::make_unique<TGameCar>(&World())); }
  std::vector<int32_t> CarIds() {
    std::vector<int32_t> ids;
    for (int i = 0; i < World().CarCount(); ++i) ids.push_back(World().CarByIndex(i)->GetId());
    return ids;
  }
  bool HasText(const std::string& text) const {
    return std::find(Texts.begin(), Texts.end(), text) != Texts.end();
  }
  std::size_t CountTexts(const std::string& prefix) const {
    return static_cast<std::size_t>(std::count_if(
        Texts.begin(), Texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; }));
  }
  // Sends bytes as they are, past the module's own senders and their checks.
  void SendRaw(TPlayerId to, const std::vector<uint8_t>& bytes) {
    dm->Session().Send(to, bytes.data(), bytes.size());
  }

  std::string Name;
  tests::TTempFolder Folder;
  testing::TWorldFixture Fixture;
  std::unique_ptr<Tdm> dm;
  std::vector<std::string> Texts;
  int32_t LocalCarID = -1;
  int ConnectionLost = 0;
  int Restarts = 0;
  std::vector<int> RaceStates;
  std::vector<int32_t> CountDowns;
  int CarTypes = 0;
  std::vector<int32_t> CarStates;
  TSteadyClock::time_point NoticeTime{};
  TSteadyClock::time_point ClosedTime{};
};

class NetworkModulePeersTest : public ::testing::Test {
 protected:
  ~NetworkModulePeersTest() override {
    FPeers.clear();
    SetProgramFolderForTesting("");
  }

  TPeer& AddPeer(const std::string& name, const std::string& version = "") {
    FPeers.push_back(std::make_unique<TPeer>(name, FPort, version));
    return *FPeers.back();
  }

  void ServiceAll(const TPeer* except = nullptr) {
    for (const auto& peer : FPeers) {
      if (peer.get() == except) continue;
      peer->dm->Service();
      peer->dm->Timers.PollAll();
    }
  }
  bool ServiceUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    const auto end = TSteadyClock::now() + timeout;
    while (TSteadyClock::now() < end) {
      ServiceAll();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return done();
  }
  void ServiceFor(std::chrono::milliseconds time) {
    ServiceUntil([] { return false; }, time);
  }

  void Host(TPeer& peer) {
    peer.UseSettings();
    ASSERT_TRUE(peer.dm->StartSession(true));
    peer.dm->GameMode = kGameModeHosted;
  }

  // Joining blocks until the host has answered, so the others are serviced meanwhile; the
  // joiner's module is used by the joining thread alone until it is done.
  void Join(TPeer& peer) {
    peer.UseSettings();
    auto joined = std::async(std::launch::async, [&peer] { return peer.dm->StartSession(false); });
    while (joined.wait_for(1ms) != std::future_status::ready) ServiceAll(&peer);
    ASSERT_TRUE(joined.get());
    peer.dm->GameMode = kGameModeJoined;
    // Everyone in the session knows everyone else, and has a car for each.
    const auto count = static_cast<int32_t>(std::count_if(
        FPeers.begin(), FPeers.end(), [](const auto& p) { return p->dm->SessionOpen(); }));
    ASSERT_TRUE(ServiceUntil([&] {
      return std::all_of(FPeers.begin(), FPeers.end(), [&](const auto& p) {
        return !p->dm->SessionOpen() ||
               (p->dm->PlayerCount() == count && p->World().CarCount() >= count);
      });
    }));
  }

  // Hana hosts, then Ivo and Jun join.
  struct TThreePeers {
    TPeer& hana;
    TPeer& ivo;
    TPeer& jun;
  };
  TThreePeers StartThreePeers() {
    TPeer& hana = AddPeer("Hana");
    TPeer& ivo = AddPeer("Ivo");
    TPeer& jun = AddPeer("Jun");
    Host(hana);
    Join(ivo);
    Join(jun);
    return {hana, ivo, jun};
  }

  const uint16_t FPort = tests::FreeUdpPort();
  std::vector<std::unique_ptr<TPeer>> FPeers;
};

TEST_F(NetworkModulePeersTest, PlayersAreAnnouncedAndChatReachesEveryoneTheSenderFirst) {
  TPeer& hana = AddPeer("Hana");
  TPeer& ivo = AddPeer("Ivo");
  Host(hana);
  EXPECT_EQ(hana.Texts, std::vector<std::string>{"Hana connected"});
  EXPECT_EQ(hana.dm->LocalPlayerID, 1);
  EXPECT_EQ(hana.LocalCarID, 1);

  Join(ivo);
  // The guest hears only of itself; the host learns of the guest.
  EXPECT_EQ(ivo.Texts.front(), "Ivo connected");
  EXPECT_FALSE(ivo.HasText("Hana connected"));
  EXPECT_TRUE(hana.HasText("Ivo connected"));
  EXPECT_EQ(ivo.dm->LocalPlayerID, 2);
  EXPECT_EQ(ivo.LocalCarID, 2);
  EXPECT_FALSE(ivo.dm->IsHost());
  EXPECT_EQ(hana.dm->CarIDOfPlayer(2), 2);
  // The guest also knows whose is the car that was there before it.
  EXPECT_EQ(ivo.dm->CarIDOfPlayer(1), 1);

  ivo.dm->SendChat("hi there");
  EXPECT_EQ(ivo.Texts.back(), "Ivo> hi there");
  EXPECT_TRUE(ServiceUntil([&] { return hana.HasText("Ivo> hi there"); }));
  hana.dm->SendChat("");
  EXPECT_EQ(hana.Texts.back(), "Hana> ");
  EXPECT_TRUE(ServiceUntil([&] { return ivo.HasText("Hana> "); }));
  EXPECT_EQ(hana.CountTexts("Ivo> hi there"), 1u);
  EXPECT_EQ(ivo.CountTexts("Ivo> hi there"), 1u);

  // Car states name the car of the player who sent them, the sender's own copy included.
  TCarState state;
  state.CarId = static_cast<float>(ivo.LocalCarID);
  state.Speed = 12;
  ivo.dm->SendCarState(state);
  EXPECT_EQ(ivo.CarStates, std::vector<int32_t>{2});
  EXPECT_TRUE(ServiceUntil([&] { return !hana.CarStates.empty(); }));
  EXPECT_EQ(hana.CarStates, std::vector<int32_t>{2});

  // Equal versions pass without a word.
  ServiceFor(200ms);
  EXPECT_EQ(hana.CountTexts(kMismatchPrefix) + ivo.CountTexts(kMismatchPrefix), 0u);
  EXPECT_TRUE(ivo.dm->SessionOpen());
}

TEST_F(NetworkModulePeersTest, APeerOfAnotherVersionIsToldAndLeavesHalfASecondLater) {
  TPeer& hana = AddPeer("Hana");
  TPeer& ivo = AddPeer("Ivo");
  TPeer& jun = AddPeer("Jun", "9.9.9.9 ");
  Host(hana);
  Join(ivo);
  jun.UseSettings();
  auto joined = std::async(std::launch::async, [&jun] { return jun.dm->StartSession(false); });
  while (joined.wait_for(1ms) != std::future_status::ready) ServiceAll(&jun);
  ASSERT_TRUE(joined.get());

  ASSERT_TRUE(ServiceUntil([&] {
    return !jun.dm->SessionOpen() && hana.HasText("Jun disconnected") &&
           ivo.HasText("Jun disconnected");
  }));
  const std::string mismatch =
      kMismatchPrefix + "\n\r\n\rJun's Version: 9.9.9.9 \n\rYour Version: 0.5.1.17 ";
  // Only the host asked, so only the host heard the answer.
  EXPECT_EQ(hana.CountTexts(mismatch), 1u);
  EXPECT_EQ(ivo.CountTexts(mismatch), 0u);
  // The notice went to Jun alone.
  EXPECT_FALSE(hana.HasText("Version mismatch"));
  EXPECT_FALSE(ivo.HasText("Version mismatch"));
  ASSERT_TRUE(jun.HasText("Version mismatch"));
  EXPECT_EQ(jun.Texts.back(), "Connection lost");
  EXPECT_EQ(jun.ConnectionLost, 1);
  EXPECT_GE(jun.ClosedTime - jun.NoticeTime, 450ms);
  EXPECT_TRUE(hana.dm->SessionOpen());
  EXPECT_TRUE(ivo.dm->SessionOpen());
  // Ivo's version matched; the check between it and the host said nothing.
  EXPECT_EQ(hana.CountTexts(kMismatchPrefix), 1u);
  EXPECT_EQ(ivo.CountTexts(kMismatchPrefix), 0u);
}

// A version request is answered to the one who asked, never to everyone: otherwise one request
// costs a message per pair of peers, and a third peer's answer reaching the host makes the host
// send that peer away although nobody asked it.
TEST_F(NetworkModulePeersTest, AGuestsVersionRequestIsAnsweredToThatGuestAlone) {
  auto [hana, ivo, jun] = StartThreePeers();
  ServiceFor(200ms);
  ivo.dm->VersionTextForTesting = "9.9.9.9 ";
  jun.SendRaw(TSession::AllPlayers, BuildTextMessage(mkVersionRequest, "0.5.1.17 "));
  ASSERT_TRUE(ServiceUntil([&] { return jun.CountTexts(kMismatchPrefix) == 1; }));
  jun.dm->SendChat("done");
  ASSERT_TRUE(ServiceUntil([&] { return hana.HasText("Jun> done") && ivo.HasText("Jun> done"); }));
  ServiceFor(300ms);
  EXPECT_EQ(jun.CountTexts(kMismatchPrefix), 1u);
  EXPECT_EQ(hana.CountTexts(kMismatchPrefix), 0u);
  EXPECT_TRUE(ivo.dm->SessionOpen());
  EXPECT_FALSE(ivo.HasText("Version mismatch"));
}

// A flood of requests gets one answer: answering each would make a peer queue thousands of
// replies for the flooder, which every pass of the network then walks.
TEST_F(NetworkModulePeersTest, AFloodOfVersionRequestsIsAnsweredOnce) {
  auto [hana, ivo, jun] = StartThreePeers();
  ServiceFor(200ms);
  ivo.dm->VersionTextForTesting = "9.9.9.9 ";
  for (int i = 0; i < 200; ++i) {
    jun.SendRaw(ivo.dm->Session().LocalPlayerId(), BuildTextMessage(mkVersionRequest, "0.5.1.17 "));
  }
  ASSERT_TRUE(ServiceUntil([&] { return jun.CountTexts(kMismatchPrefix) >= 1; }));
  jun.dm->SendChat("done");
  ASSERT_TRUE(ServiceUntil([&] { return ivo.HasText("Jun> done"); }));
  ServiceFor(300ms);
  EXPECT_EQ(jun.CountTexts(kMismatchPrefix), 1u);
}

TEST_F(NetworkModulePeersTest, GuestsObeyTheHostAndNobodyElse) {
  auto [hana, ivo, jun] = StartThreePeers();

  hana.dm->SendHostCommand("Restart");
  hana.dm->SendHostCommand("RaceEnabled:1");
  hana.dm->SendHostCommand("CountDown:6");
  ASSERT_TRUE(
      ServiceUntil([&] { return ivo.CountDowns.size() == 1 && jun.CountDowns.size() == 1; }));
  for (const TPeer* guest : {&ivo, &jun}) {
    EXPECT_EQ(guest->Restarts, 1) << guest->Name;
    EXPECT_EQ(guest->RaceStates, std::vector<int>{RS_CountDown}) << guest->Name;
    EXPECT_EQ(guest->CountDowns, std::vector<int32_t>{6}) << guest->Name;
  }
  EXPECT_EQ(hana.Restarts, 0);

  // A guest's own senders refuse; forged bytes get through the network but are not obeyed.
  ivo.dm->SendHostCommand("Restart");
  ivo.SendRaw(TSession::AllPlayers, BuildTextMessage(mkHostCommand, "Restart"));
  ivo.SendRaw(TSession::AllPlayers, BuildTextMessage(mkHostCommand, "RaceEnabled:0"));
  ivo.SendRaw(TSession::AllPlayers, BuildTextMessage(mkNotice, "Version mismatch"));
  ivo.SendRaw(TSession::AllPlayers, BuildTextMessage(mkHostCommand, "CountDown:1"));
  // Messages from one peer arrive in order, so once this is there the forgeries were handled.
  ivo.dm->SendChat("done");
  ASSERT_TRUE(ServiceUntil([&] { return hana.HasText("Ivo> done") && jun.HasText("Ivo> done"); }));
  ServiceFor(600ms);
  EXPECT_EQ(jun.Restarts, 1);
  EXPECT_EQ(jun.RaceStates, std::vector<int>{RS_CountDown});
  EXPECT_EQ(jun.CountDowns, std::vector<int32_t>{6});
  EXPECT_FALSE(jun.HasText("Version mismatch"));
  EXPECT_FALSE(hana.HasText("Version mismatch"));
  EXPECT_TRUE(jun.dm->SessionOpen());
  EXPECT_TRUE(hana.dm->SessionOpen());
  EXPECT_EQ(hana.Restarts, 0);
}

// The change reaches Jun twice (from Ivo and passed on by the host) and Ivo once (the host's);
// the same body again is no change, so every peer rebuilds the car once.
TEST_F(NetworkModulePeersTest, ABodyChangeTakesEffectOnceOnEveryPeerTheSenderIncluded) {
  auto [hana, ivo, jun] = StartThreePeers();

  ivo.World().ChangeCarType(ivo.World().CarByID(ivo.LocalCarID), kCarTypeWagon);
  ivo.dm->SendCarType(ivo.LocalCarID, kCarTypeWagon);
  ASSERT_TRUE(
      ServiceUntil([&] { return hana.CarTypes == 1 && jun.CarTypes == 1 && ivo.CarTypes == 1; }));
  ServiceFor(300ms);
  EXPECT_EQ(hana.CarTypes, 1);
  EXPECT_EQ(jun.CarTypes, 1);
  EXPECT_EQ(ivo.CarTypes, 1);
  for (TPeer* peer : {&hana, &ivo, &jun}) {
    EXPECT_EQ(peer->CarIds(), (std::vector<int32_t>{1, 3, 2})) << peer->Name;
    EXPECT_NE(dynamic_cast<TGameCarWagon*>(peer->World().CarByID(2)), nullptr) << peer->Name;
  }
}

// Ivo switches bodies as fast as he can send: every peer rebuilds his car a few times a second
// at most, not once per message, and ends with the body he sent last.
TEST_F(NetworkModulePeersTest, AFloodOfBodyChangesTakesEffectAFewTimesASecondEndingOnTheLast) {
  auto [hana, ivo, jun] = StartThreePeers();
  constexpr int Changes = 400;
  const auto start = TSteadyClock::now();
  for (int i = 0; i < Changes; ++i) {
    ivo.dm->SendCarType(ivo.LocalCarID, i % 2 == 0 ? kCarTypeWagon : kCarTypeVan);
  }
  const auto isVan = [](TPeer& peer) {
    return dynamic_cast<TGameCarVan*>(peer.World().CarByID(2)) != nullptr;
  };
  ASSERT_TRUE(ServiceUntil([&] { return isVan(hana) && isVan(jun) && isVan(ivo); }));
  ServiceFor(600ms);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(TSteadyClock::now() - start).count();
  // One change per player every quarter of a second, and the first at once.
  const auto most = elapsed / 250 + 2;
  for (TPeer* peer : {&hana, &ivo, &jun}) {
    EXPECT_LE(peer->CarTypes, most) << peer->Name << " after " << elapsed << " ms";
    EXPECT_TRUE(isVan(*peer)) << peer->Name;
  }
}

// The host's car changes body (so it moves to the end of every peer's car list), then Ivo leaves,
// then the host: every peer removes exactly the car of the player who left, Jun included, who
// joined after both of them and was never told who they were.
TEST_F(NetworkModulePeersTest, PlayersWhoLeaveTakeTheirOwnCarsOnEveryPeer) {
  auto [hana, ivo, jun] = StartThreePeers();
  for (TPeer* peer : {&hana, &ivo, &jun}) {
    ASSERT_EQ(peer->CarIds(), (std::vector<int32_t>{1, 2, 3})) << peer->Name;
    for (const int32_t player : {1, 2, 3})
      EXPECT_EQ(peer->dm->CarIDOfPlayer(player), player) << peer->Name;
  }
  EXPECT_EQ(jun.LocalCarID, 3);

  hana.World().ChangeCarType(hana.World().CarByID(1), kCarTypeVan);
  hana.dm->SendCarType(1, kCarTypeVan);
  ASSERT_TRUE(ServiceUntil([&] { return ivo.CarTypes == 1 && jun.CarTypes == 1; }));
  for (TPeer* peer : {&hana, &ivo, &jun}) {
    ASSERT_EQ(peer->CarIds(), (std::vector<int32_t>{2, 3, 1})) << peer->Name;
  }

  ivo.dm->Disconnect();
  ASSERT_TRUE(ServiceUntil([&] {
    return !ivo.dm->SessionOpen() && hana.HasText("Ivo disconnected") &&
           jun.HasText("Ivo disconnected");
  }));
  EXPECT_EQ(ivo.Texts.back(), "Connection lost");
  EXPECT_EQ(hana.CarIds(), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(jun.CarIds(), (std::vector<int32_t>{3, 1}));

  hana.dm->Disconnect();
  ASSERT_TRUE(
      ServiceUntil([&] { return !hana.dm->SessionOpen() && jun.HasText("Hana disconnected"); }));
  EXPECT_EQ(jun.CarIds(), std::vector<int32_t>{3});
  EXPECT_EQ(jun.LocalCarID, 3);
  // The session passed the host role on; the new host is now the one that is obeyed.
  EXPECT_TRUE(jun.dm->IsHost());
}

}  // namespace
}  // namespace velmora
