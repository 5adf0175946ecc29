// Sessions between separate processes over real ENet sockets on 127.0.0.1. Every peer is a
// session_peer process; see session_peer_process.h for how the expectations are read.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "net/session_peer_process.h"

namespace velmora::tests {
namespace {

class SessionLanTest : public testing::Test {
protected:
  // Every peer searches the loopback network only, whatever a test forgets to set.
  std::unique_ptr<TPeerProcess> StartPeer(const std::string& label) {
    auto peer = std::make_unique<TPeerProcess>(label);
    peer->Command("broadcast 127.0.0.1");
    return peer;
  }

  std::string Port() const { return std::to_string(FPort); }

  // Hana hosts "Tarvokk": she is listed, and told so, before Open returns.
  void Host(TPeerProcess& host) {
    host.Command("host Tarvokk Hana " + Port());
    ASSERT_TRUE(host.Expect("add 1 Hana"));
    ASSERT_TRUE(host.Expect("opened id=1 host=1 count=1"));
  }

  // Asks the host directly and joins; the joiner hears of itself before Join returns.
  void Join(TPeerProcess& peer, const std::string& player, const std::string& expectedAdd,
            std::string* joined, const std::string& port) {
    peer.Command("hostname 127.0.0.1");
    peer.Command("find " + port + " 2000");
    ASSERT_TRUE(peer.Expect("found Tarvokk 127.0.0.1 " + port));
    peer.Command("join Tarvokk " + player);
    ASSERT_TRUE(peer.Expect(expectedAdd, 8000));
    ASSERT_TRUE(peer.Expect("joined", 1000, joined));
  }

  // Hana hosts, Gil joins, Cai joins.
  void StartThreePeers() {
    FHost = StartPeer("hana");
    FGil = StartPeer("gil");
    FCai = StartPeer("cai");
    ASSERT_NO_FATAL_FAILURE(Host(*FHost));
    ASSERT_NO_FATAL_FAILURE(Join(*FGil, "Gil", "add 2 Gil", &FGilJoined, Port()));
    EXPECT_TRUE(FGilJoined.starts_with("joined id=2 host=0 players=1:Hana,2:Gil "))
        << FGilJoined;
    std::string joined;
    ASSERT_TRUE(FHost->Expect("add 2 Gil"));
    ASSERT_NO_FATAL_FAILURE(Join(*FCai, "Cai", "add 3 Cai", &joined, Port()));
    EXPECT_TRUE(joined.starts_with("joined id=3 host=0 players=1:Hana,2:Gil,3:Cai ")) << joined;
    ASSERT_TRUE(FHost->Expect("add 3 Cai"));
    ASSERT_TRUE(FGil->Expect("add 3 Cai"));
  }

  const uint16_t FPort = FreeUdpPort();
  std::unique_ptr<TPeerProcess> FHost;
  std::unique_ptr<TPeerProcess> FGil;
  std::unique_ptr<TPeerProcess> FCai;
  std::string FGilJoined;  // Gil's "joined" line, which ends with the port Gil listens on
};

struct TFindCase {
  const char* Name;
  const char* BroadcastAddress;
  const char* HostName;  // empty: search by broadcast
  const char* ApplicationId;
  bool Found;

  // Test listings name the case instead of dumping its bytes.
  friend void PrintTo(const TFindCase& c, std::ostream* out) { *out << c.Name; }
};

class SessionFindTest : public SessionLanTest, public testing::WithParamInterface<TFindCase> {};

TEST_P(SessionFindTest, FindsOnlySessionsOfItsOwnApplication) {
  const TFindCase& c = GetParam();
  const auto host = StartPeer("hana");
  const auto seeker = StartPeer("seeker");
  ASSERT_NO_FATAL_FAILURE(Host(*host));

  seeker->Command(std::string("broadcast ") + c.BroadcastAddress);
  seeker->Command(std::string("hostname ") + c.HostName);
  seeker->Command(std::string("appid ") + c.ApplicationId);
  seeker->Command("find " + Port() + " 500");
  if (c.Found) {
    EXPECT_TRUE(seeker->Expect("found Tarvokk 127.0.0.1 " + Port() + " 1"));
    EXPECT_TRUE(seeker->Expect("found-end 1"));
  } else {
    EXPECT_TRUE(seeker->Expect("found-end 0"));
    seeker->Command("join Tarvokk Sam");
    EXPECT_TRUE(seeker->Expect("error No session named \"Tarvokk\" was found"));
  }
}

constexpr const char* GameId = "{00000000-0000-0000-0000-000000000000}";
constexpr const char* OtherGameId = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";

INSTANTIATE_TEST_SUITE_P(
    Searches, SessionFindTest,
    testing::Values(TFindCase{"BroadcastOnLoopbackNetwork", "127.255.255.255", "", GameId, true},
                    TFindCase{"BroadcastAddressIsLoopbackHost", "127.0.0.1", "", GameId, true},
                    TFindCase{"HostAskedDirectly", "127.0.0.1", "127.0.0.1", GameId, true},
                    TFindCase{"OtherApplicationByBroadcast", "127.255.255.255", "", OtherGameId,
                              false},
                    TFindCase{"OtherApplicationDirectly", "127.0.0.1", "127.0.0.1", OtherGameId,
                              false}),
    [](const testing::TestParamInfo<TFindCase>& info) { return std::string(info.param.Name); });

TEST_F(SessionLanTest, JoinersListPresentPlayersInJoinOrderWithoutEvents) {
  ASSERT_NO_FATAL_FAILURE(StartThreePeers());
  // Each joiner heard only of itself; the players already there came with the list.
  EXPECT_EQ(FGil->Count("add "), 2u) << FGil->Transcript();  // itself, then Cai
  EXPECT_EQ(FGil->Count("add 1 "), 0u);
  EXPECT_EQ(FCai->Count("add "), 1u) << FCai->Transcript();
  for (TPeerProcess* peer : {FHost.get(), FGil.get(), FCai.get()}) {
    peer->Command("state");
  }
  EXPECT_TRUE(FHost->Expect("state open=1 host=1 id=1 count=3 players=1:Hana,2:Gil,3:Cai"));
  EXPECT_TRUE(FGil->Expect("state open=1 host=0 id=2 count=3 players=1:Hana,2:Gil,3:Cai"));
  EXPECT_TRUE(FCai->Expect("state open=1 host=0 id=3 count=3 players=1:Hana,2:Gil,3:Cai"));
}

TEST_F(SessionLanTest, MessageToAllReachesEveryOtherPeerOnceAndInOrder) {
  ASSERT_NO_FATAL_FAILURE(StartThreePeers());
  for (const char* text : {"lap-one", "lap-two", "lap-three", "lap-four"}) {
    FGil->Command(std::string("sendall ") + text);
  }
  FHost->Command("sendall from-hana");
  for (TPeerProcess* peer : {FHost.get(), FCai.get()}) {
    for (const char* text : {"lap-one", "lap-two", "lap-three", "lap-four"}) {
      EXPECT_TRUE(peer->Expect("message 2 " + std::to_string(std::string(text).size()) + " " +
                               text));
    }
  }
  // Hana's message travels other links, so it may come anywhere among Gil's.
  EXPECT_TRUE(FGil->Seen("message 1 9 from-hana"));
  EXPECT_TRUE(FCai->Seen("message 1 9 from-hana"));
  // Something sent after everything else arrives last on every link, so nothing is missing
  // once it is there.
  FGil->Command("sendall finish");
  EXPECT_TRUE(FHost->Expect("message 2 6 finish"));
  EXPECT_TRUE(FCai->Expect("message 2 6 finish"));
  EXPECT_EQ(FHost->Count("message 2 "), 5u) << FHost->Transcript();
  EXPECT_EQ(FCai->Count("message 2 "), 5u) << FCai->Transcript();
  EXPECT_EQ(FGil->Count("message 2 "), 0u) << FGil->Transcript();
  EXPECT_EQ(FHost->Count("message 1 "), 0u) << FHost->Transcript();
}

TEST_F(SessionLanTest, MessageToOnePlayerReachesOnlyThatPlayer) {
  ASSERT_NO_FATAL_FAILURE(StartThreePeers());
  FCai->Command("send 2 for-gil-only");
  FCai->Command("send 1 for-hana");
  EXPECT_TRUE(FGil->Expect("message 3 12 for-gil-only"));
  EXPECT_TRUE(FHost->Expect("message 3 8 for-hana"));
  // Cai's link to Hana delivers in order, so "for-gil-only" would have come before.
  EXPECT_EQ(FHost->Count("message 3 12"), 0u) << FHost->Transcript();
  EXPECT_EQ(FGil->Count("message 3 8"), 0u) << FGil->Transcript();

  // Too short to be a game message: refused, nothing leaves.
  FGil->Command("send 1 abc");
  EXPECT_TRUE(FGil->Expect("sent 0"));
  FGil->Command("sendall xyz");
  EXPECT_TRUE(FGil->Expect("sent 0"));
  FGil->Command("send 1 abcd");
  EXPECT_TRUE(FGil->Expect("sent 1"));
  EXPECT_TRUE(FHost->Expect("message 2 4 abcd"));
  EXPECT_EQ(FHost->Count("message 2 "), 1u) << FHost->Transcript();

  // The largest message arrives whole; one byte more is refused.
  FHost->Command("sendsize 2 65536");
  EXPECT_TRUE(FGil->Expect("message 1 65536 pattern"));
  FHost->Command("sendsize 2 65537");
  EXPECT_TRUE(FHost->Expect("sent 1"));
  EXPECT_TRUE(FHost->Expect("sent 0"));
}

TEST_F(SessionLanTest, GuestLeavingIsDeletedByEveryone) {
  ASSERT_NO_FATAL_FAILURE(StartThreePeers());
  FCai->Command("quit");
  EXPECT_TRUE(FCai->Expect("close"));
  EXPECT_TRUE(FHost->Expect("delete 3 Cai", 2000));
  EXPECT_TRUE(FGil->Expect("delete 3 Cai", 2000));
  FHost->Command("state");
  FGil->Command("state");
  EXPECT_TRUE(FHost->Expect("state open=1 host=1 id=1 count=2 players=1:Hana,2:Gil"));
  EXPECT_TRUE(FGil->Expect("state open=1 host=0 id=2 count=2 players=1:Hana,2:Gil"));
  // Once is enough, even though both the link and the host's word reported it.
  EXPECT_EQ(FGil->Count("delete ", 300), 1u) << FGil->Transcript();
}

TEST_F(SessionLanTest, KilledHostIsReplacedByTheLowestRemainingPlayer) {
  ASSERT_NO_FATAL_FAILURE(StartThreePeers());
  FHost->Kill();

  // The keep-alive notices the dead host within a few seconds.
  EXPECT_TRUE(FGil->Expect("delete 1 Hana", 12000));
  EXPECT_TRUE(FCai->Expect("delete 1 Hana", 12000));
  EXPECT_TRUE(FGil->Expect("host-flag 1", 1000));
  FGil->Command("state");
  FCai->Command("state");
  EXPECT_TRUE(FGil->Expect("state open=1 host=1 id=2 count=2 players=2:Gil,3:Cai"));
  EXPECT_TRUE(FCai->Expect("state open=1 host=0 id=3 count=2 players=2:Gil,3:Cai"));
  EXPECT_EQ(FCai->Count("host-flag"), 0u) << FCai->Transcript();

  FCai->Command("send 2 still-racing");
  EXPECT_TRUE(FGil->Expect("message 3 12 still-racing"));
  FGil->Command("sendall new-host");
  EXPECT_TRUE(FCai->Expect("message 2 8 new-host"));

  // The new host takes newcomers at its own port, and never hands out an id used before (nor
  // one the old host may have given unheard just before it died).
  const auto dov = StartPeer("dov");
  std::string joined;
  const std::size_t at = FGilJoined.find(" port=");
  ASSERT_NE(at, std::string::npos) << FGilJoined;
  const std::string gilPort = FGilJoined.substr(at + 6);
  ASSERT_NO_FATAL_FAILURE(Join(*dov, "Dov", "add ", &joined, gilPort));
  ASSERT_TRUE(joined.starts_with("joined id=")) << joined;
  const std::string id = std::to_string(std::stoul(joined.substr(10)));
  EXPECT_GT(std::stoul(id), 3u) << joined;
  EXPECT_TRUE(joined.starts_with("joined id=" + id + " host=0 players=2:Gil,3:Cai," + id + ":Dov "))
      << joined;
  EXPECT_TRUE(FGil->Expect("add " + id + " Dov"));
  EXPECT_TRUE(FCai->Expect("add " + id + " Dov"));
}

TEST_F(SessionLanTest, HostingOnATakenPortFailsWithAClearError) {
  const auto host = StartPeer("hana");
  const auto second = StartPeer("xavier");
  ASSERT_NO_FATAL_FAILURE(Host(*host));
  second->Command("host Other Xavier " + Port());
  EXPECT_TRUE(second->Expect("error Cannot host the session on port " + Port() +
                             ": Address already in use"));
  second->Command("state");
  EXPECT_TRUE(second->Expect("state open=0 host=0 id=0 count=0"));
}

}  // namespace
}  // namespace velmora::tests
