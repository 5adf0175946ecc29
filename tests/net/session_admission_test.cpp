// Hostile peers against real session processes on 127.0.0.1: a member posing as a newcomer to
// another member, a member reading slowly while others send it a lot through the host, and
// silent connections that keep coming back to take every place a stranger may have, and a member
// telling a new host, at every moment of its taking over, that it does not host.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/session_enet.h"
#include "net/session_guid.h"
#include "net/session_peer_process.h"
#include "net/session_protocol.h"
#include "support/raw_enet_host.h"

namespace velmora::tests {
namespace {

using TBytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

const TGuid GameId = *ParseGuid("{00000000-0000-0000-0000-000000000000}");

// A client endpoint of our own that speaks the session's protocol by hand.
class TRawPeer : public TRawEnetHost {
public:
  TRawPeer() : TRawEnetHost((EnsureEnetInitialized(), enet_host_create(nullptr, 4, 1, 0, 0))) {}

  ENetPeer* Connect(const uint32_t ip, const uint16_t port) {
    ENetAddress address{};
    address.host = ip;
    address.port = port;
    return enet_host_connect(Host(), &address, 1, 0);
  }

  ENetPeer* ConnectLocal(const uint16_t port) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    return Connect(address.host, port);
  }
};

std::optional<TWelcomeMessage> JoinByHand(TRawPeer& raw, ENetPeer* host, const std::string& name) {
  std::optional<TWelcomeMessage> welcome;
  if (!raw.Await([&](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_CONNECT; })) {
    return welcome;
  }
  raw.Send(host, EncodeHello({SessionProtocolVersion, GameId, name}));
  raw.Await([&](const ENetEvent& e) {
    if (e.type == ENET_EVENT_TYPE_RECEIVE) {
      welcome = DecodeWelcome(e.packet->data, e.packet->dataLength);
    }
    return welcome.has_value();
  });
  return welcome;
}

class SessionAdmissionTest : public testing::Test {
protected:
  void SetUp() override {
    FHost = std::make_unique<TPeerProcess>("hana");
    FHost->Command("host Tarvokk Hana " + Port());
    ASSERT_TRUE(FHost->Expect("opened id=1 host=1"));
  }

  std::string Port() const { return std::to_string(FPort); }

  void StartJoin(TPeerProcess& peer, const std::string& name) {
    peer.Command("hostname 127.0.0.1");
    peer.Command("find " + Port() + " 2000");
    ASSERT_TRUE(peer.Expect("found Tarvokk 127.0.0.1 " + Port()));
    peer.Command("join Tarvokk " + name);
  }

  // Waits for a line while the raw peer keeps its connections alive.
  testing::AssertionResult ExpectPumping(
      TPeerProcess& peer, TRawPeer& raw, const std::string& prefix, const int timeoutMs = 8000,
      const std::function<void(const ENetEvent&)>& onEvent = {}) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      raw.Pump(10, onEvent);
      if (peer.Expect(prefix, 10)) return testing::AssertionSuccess();
    }
    return peer.Expect(prefix, 0);
  }

  const uint16_t FPort = FreeUdpPort();
  std::unique_ptr<TPeerProcess> FHost;
};

// Mallory joins after Gil and Cai and links to both. From before the host goes until well after
// Gil took over, she tells Gil and Cai many times a second that they do not host. Her word alone
// proves nothing: Gil and Cai play on together, with Gil hosting, whether the host quits or dies.
TEST_F(SessionAdmissionTest, AMemberSayingNotHostCannotEndATakeOver) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the host dies" : "the host quits");
    if (!FHost) {
      FHost = std::make_unique<TPeerProcess>("hana");
      FHost->Command("host Tarvokk Hana " + Port());
      ASSERT_TRUE(FHost->Expect("opened id=1 host=1"));
    }
    TPeerProcess gil("gil");
    ASSERT_NO_FATAL_FAILURE(StartJoin(gil, "Gil"));
    ASSERT_TRUE(gil.Expect("joined id=2 ", 8000));
    TPeerProcess cai("cai");
    ASSERT_NO_FATAL_FAILURE(StartJoin(cai, "Cai"));
    ASSERT_TRUE(cai.Expect("joined id=3 ", 8000));

    TRawPeer mallory;
    ENetPeer* toHost = mallory.ConnectLocal(FPort);
    const auto welcome = JoinByHand(mallory, toHost, "Mallory");
    ASSERT_TRUE(welcome);
    ASSERT_EQ(welcome->Players.size(), 3u);
    std::vector<ENetPeer*> members;
    for (const TWelcomeEntry& entry : welcome->Players) {
      if (entry.Id == welcome->HostId) continue;
      ENetPeer* link = mallory.Connect(entry.Ip, entry.Port);
      ASSERT_TRUE(mallory.Await([&](const ENetEvent& e) {
        return e.type == ENET_EVENT_TYPE_CONNECT && e.peer == link;
      }));
      mallory.Send(link, EncodeMeshHello({SessionProtocolVersion, welcome->SessionId,
                                          welcome->YourId, "Mallory", entry.Token}));
      members.push_back(link);
    }
    ASSERT_TRUE(ExpectPumping(gil, mallory, "add 4 Mallory"));
    ASSERT_TRUE(ExpectPumping(cai, mallory, "add 4 Mallory"));

    const TBytes notHost = EncodeRefuse(TRefuseMessage{TRefuseReason::NotHost});
    const auto refuseFor = [&](const int ms) {
      const auto end = Clock::now() + std::chrono::milliseconds(ms);
      while (Clock::now() < end) {
        for (ENetPeer* member : members) {
          if (member->state == ENET_PEER_STATE_CONNECTED) mallory.Send(member, notHost);
        }
        mallory.Pump(10);
      }
    };
    refuseFor(300);
    if (killed) {
      FHost->Kill();
    } else {
      FHost->Command("quit");
    }
    // Every moment of the taking over, until well after the new host's roster went out.
    bool tookOver = false;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!tookOver && Clock::now() < deadline) {
      refuseFor(50);
      tookOver = gil.Count("host-flag 1") > 0;
    }
    ASSERT_TRUE(tookOver) << gil.Transcript();
    refuseFor(3000);

    for (TPeerProcess* peer : {&gil, &cai}) {
      peer->Command("roster");
      std::string line;
      ASSERT_TRUE(ExpectPumping(*peer, mallory, "roster ", 4000));
      EXPECT_EQ(peer->Count("lost"), 0u) << peer->Transcript();
      EXPECT_EQ(peer->Count("roster open=1 hostid=2 "), 1u) << peer->Transcript();
    }
    FHost.reset();
  }
}

// Mallory, a member, opens a link to Cai claiming to be the next player before the host has
// announced him, with the one token she has. Cai must not take it: the real Gil's link is his,
// his chat is his, and Mallory's words never show under his name.
TEST_F(SessionAdmissionTest, AMemberCannotPoseAsANewcomerToAnotherMember) {
  TPeerProcess cai("cai");
  ASSERT_NO_FATAL_FAILURE(StartJoin(cai, "Cai"));
  ASSERT_TRUE(cai.Expect("joined id=2 ", 8000));

  TRawPeer mallory;
  ENetPeer* toHost = mallory.ConnectLocal(FPort);
  const auto welcome = JoinByHand(mallory, toHost, "Mallory");
  ASSERT_TRUE(welcome);
  ASSERT_EQ(welcome->YourId, 3u);
  ASSERT_EQ(welcome->Players.size(), 2u);
  const TWelcomeEntry& caiEntry = welcome->Players[1];
  ASSERT_EQ(caiEntry.Name, "Cai");
  ASSERT_TRUE(ExpectPumping(cai, mallory, "add 3 Mallory"));

  // The claim: the next id, the name Gil will have, the session everyone knows.
  ENetPeer* toCai = mallory.Connect(caiEntry.Ip, caiEntry.Port);
  ASSERT_TRUE(mallory.Await([&](const ENetEvent& e) {
    return e.type == ENET_EVENT_TYPE_CONNECT && e.peer == toCai;
  }));
  mallory.Send(toCai, EncodeMeshHello({SessionProtocolVersion, welcome->SessionId, 4, "Gil",
                                       caiEntry.Token}));
  mallory.Pump(300);

  TPeerProcess gil("gil");
  ASSERT_NO_FATAL_FAILURE(StartJoin(gil, "Gil"));
  ASSERT_TRUE(ExpectPumping(gil, mallory, "joined id=4 "));
  ASSERT_TRUE(ExpectPumping(cai, mallory, "add 4 Gil"));
  // Gil's own link to Cai comes up.
  bool linked = false;
  for (int i = 0; i < 100 && !linked; ++i) {
    cai.Command("links");
    std::string line;
    linked = ExpectPumping(cai, mallory, "links ", 2000) &&
             cai.Count("links direct=1,3,4") + cai.Count("links direct=1,4") > 0;
    mallory.Pump(50);
  }
  EXPECT_TRUE(linked) << cai.Transcript();

  if (toCai->state == ENET_PEER_STATE_CONNECTED) {
    mallory.Send(toCai, TBytes{static_cast<uint8_t>(TSessionMessageKind::Application), 'e', 'v',
                               'i', 'l'});
  }
  gil.Command("sendall from-gil");
  EXPECT_TRUE(ExpectPumping(cai, mallory, "message 4 8 from-gil"));
  mallory.Pump(500);
  EXPECT_EQ(cai.Count("message 4 4 evil"), 0u) << cai.Transcript();
  EXPECT_EQ(cai.Count("message 4 "), 1u) << cai.Transcript();
  EXPECT_GE(cai.Count("log closed a link"), 1u) << cai.Transcript();
}

// Gil sends Slow megabytes through the host (Slow never links to Gil), while Slow reads a
// little now and then. The host holds a bounded backlog for Slow and says so, instead of
// everything Gil sent.
TEST_F(SessionAdmissionTest, TheHostHoldsABoundedBacklogForAMemberThatReadsSlowly) {
  TPeerProcess gil("gil");
  ASSERT_NO_FATAL_FAILURE(StartJoin(gil, "Gil"));
  ASSERT_TRUE(gil.Expect("joined id=2 ", 8000));

  TRawPeer slow;
  ENetPeer* toHost = slow.ConnectLocal(FPort);
  ASSERT_TRUE(JoinByHand(slow, toHost, "Slow"));
  ASSERT_TRUE(ExpectPumping(gil, slow, "add 3 Slow"));
  // Gil's wait for a link from Slow runs out: from now on Gil relays through the host.
  slow.Pump(1500);

  constexpr int Messages = 100;  // of 60,000 bytes: 6 MB
  for (int i = 0; i < Messages; ++i) {
    gil.Command("sendsize 3 60000");
  }
  std::size_t largest = 0;
  for (int round = 0; round < 40; ++round) {
    // One read of whatever is there, a few times a second: a slow machine, still alive.
    slow.Pump(1);
    const auto end = Clock::now() + std::chrono::milliseconds(200);
    while (Clock::now() < end) {
      FHost->Command("backlog 3");
      std::string line;
      if (FHost->Expect("backlog 3 ", 1000, &line)) {
        largest = std::max<std::size_t>(largest, std::stoul(line.substr(10)));
      }
    }
  }
  EXPECT_GT(largest, 0u);
  // The bound and the one message that may pass it.
  EXPECT_LE(largest, 256u * 1024 + 61000) << FHost->Transcript();
  EXPECT_TRUE(FHost->Seen("log player 3 reads too slowly", 1000));
  // The host and Gil play on.
  gil.Command("send 1 still-here");
  EXPECT_TRUE(FHost->Seen("message 2 10 still-here", 5000));
}

// Mallory, a member, sends the host one roster acknowledgement after another, each naming a
// next id far ahead and asking for the roster. Her word cannot use up the ids (the next
// newcomer gets the next one), and she gets the roster once, not once per ask.
TEST_F(SessionAdmissionTest, AMembersRosterAcksNeitherUseUpIdsNorMultiplyTheHostsAnswers) {
  TRawPeer mallory;
  ENetPeer* toHost = mallory.ConnectLocal(FPort);
  const auto welcome = JoinByHand(mallory, toHost, "Mallory");
  ASSERT_TRUE(welcome);
  ASSERT_EQ(welcome->YourId, 2u);
  for (int i = 0; i < 500; ++i) {
    mallory.Send(toHost, EncodeRosterAck({0x7FFFFF00u, true}));
  }
  std::size_t rosters = 0;
  const auto count = [&rosters](const ENetEvent& e) {
    if (e.type == ENET_EVENT_TYPE_RECEIVE && DecodeRoster(e.packet->data, e.packet->dataLength)) {
      ++rosters;
    }
  };
  mallory.Pump(1000, count);

  TPeerProcess gil("gil");
  ASSERT_NO_FATAL_FAILURE(StartJoin(gil, "Gil"));
  EXPECT_TRUE(ExpectPumping(gil, mallory, "joined ", 8000, count));
  EXPECT_EQ(gil.Count("joined id=3 "), 1u) << gil.Transcript();
  EXPECT_LE(rosters, 1u);
}

// Sixteen connections from one address on different ports, silent, each coming back the moment
// it is dropped: a real player on that address still gets in, soon.
TEST_F(SessionAdmissionTest, SilentConnectionsComingBackCannotKeepAPlayerOut) {
  constexpr int Connections = 16;
  std::vector<std::unique_ptr<TRawPeer>> flood;
  std::vector<ENetPeer*> links;
  for (int i = 0; i < Connections; ++i) {
    flood.push_back(std::make_unique<TRawPeer>());
    links.push_back(flood.back()->ConnectLocal(FPort));
  }
  std::size_t reconnects = 0;
  const auto pumpFlood = [&](const int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do {
      for (int i = 0; i < Connections; ++i) {
        bool gone = false;
        flood[i]->Pump(0, [&](const ENetEvent& e) {
          gone = gone || e.type == ENET_EVENT_TYPE_DISCONNECT;
        });
        if (gone || links[i]->state == ENET_PEER_STATE_DISCONNECTED) {
          links[i] = flood[i]->ConnectLocal(FPort);
          ++reconnects;
        }
      }
    } while (Clock::now() < end);
  };
  pumpFlood(1000);

  TPeerProcess gil("gil");
  gil.Command("hostname 127.0.0.1");
  gil.Command("find " + Port() + " 2000");
  bool found = false;
  for (int i = 0; i < 100 && !found; ++i) {
    pumpFlood(30);
    found = gil.Count("found Tarvokk") > 0;
  }
  ASSERT_TRUE(found) << gil.Transcript();
  const auto start = Clock::now();
  gil.Command("join Tarvokk Gil");
  bool answered = false;
  for (int i = 0; i < 400 && !answered; ++i) {
    pumpFlood(30);
    answered = gil.Count("joined ") + gil.Count("error ") > 0;
  }
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(gil.Count("joined id=2 "), 1u) << gil.Transcript();
  EXPECT_GT(reconnects, 0u);
  RecordProperty("join_ms", static_cast<int>(took));
  RecordProperty("flood_reconnects", static_cast<int>(reconnects));
}

}  // namespace
}  // namespace velmora::tests
