// When links fail and hosts go: a link turned away is tried again until it comes, so both ends
// survive the host; and a new host's roster settles what the old host told some members and not
// others, with no id given twice, not even one the old host told nobody of.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/lan_discovery_protocol.h"
#include "net/session_enet.h"
#include "net/session_guid.h"
#include "net/session_peer_process.h"
#include "net/session_protocol.h"
#include "support/raw_enet_host.h"

namespace velmora::tests {
namespace {

using Clock = std::chrono::steady_clock;

const TGuid GameId = *ParseGuid("{00000000-0000-0000-0000-000000000000}");

std::string PortOf(const std::string& joinedLine) {
  const std::size_t at = joinedLine.find(" port=");
  return at == std::string::npos ? std::string() : joinedLine.substr(at + 6);
}

void StartJoin(TPeerProcess& peer, const std::string& name, const std::string& port) {
  peer.Command("hostname 127.0.0.1");
  peer.Command("find " + port + " 2000");
  ASSERT_TRUE(peer.Expect("found Tarvokk 127.0.0.1 " + port));
  peer.Command("join Tarvokk " + name);
}

// Asks until the answer starts with what is wanted, or the time is up.
testing::AssertionResult AskUntil(TPeerProcess& peer, const std::string& command,
                                  const std::string& wanted, const int timeoutMs,
                                  const std::string& alsoContains = {}) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string line;
  while (Clock::now() < end) {
    peer.Command(command);
    if (peer.Expect(command + " ", 2000, &line) && line.starts_with(wanted) &&
        line.find(alsoContains) != std::string::npos) {
      return testing::AssertionSuccess();
    }
    peer.Count("", 100);
  }
  return testing::AssertionFailure() << "last answer \"" << line << "\", wanted \"" << wanted
                                     << "\"\n" << peer.Transcript();
}

// Gil turns away every link for a while (a firewall that opens later). Cai's link to him is
// tried again and comes; when the host dies, both play on with each other.
TEST(SessionMigrationTest, ALinkTurnedAwayIsTriedAgainAndCarriesThePairThroughAMigration) {
  const std::string port = std::to_string(FreeUdpPort());
  TPeerProcess hana("hana");
  hana.Command("host Tarvokk Hana " + port);
  ASSERT_TRUE(hana.Expect("opened id=1 host=1"));
  TPeerProcess gil("gil");
  ASSERT_NO_FATAL_FAILURE(StartJoin(gil, "Gil", port));
  ASSERT_TRUE(gil.Expect("joined id=2 ", 8000));
  gil.Command("refuse-links 1");
  TPeerProcess cai("cai");
  ASSERT_NO_FATAL_FAILURE(StartJoin(cai, "Cai", port));
  ASSERT_TRUE(cai.Expect("joined id=3 ", 8000));
  // Turned away, Cai reaches Gil through the host meanwhile.
  cai.Count("", 2000);
  ASSERT_TRUE(AskUntil(cai, "links", "links direct=1", 1000));
  cai.Command("send 2 relayed");
  EXPECT_TRUE(gil.Seen("message 3 7 relayed"));

  gil.Command("refuse-links 0");
  EXPECT_TRUE(AskUntil(cai, "links", "links direct=1,2", 20000));
  EXPECT_TRUE(AskUntil(gil, "links", "links direct=1,3", 5000));

  hana.Kill();
  EXPECT_TRUE(gil.Expect("host-flag 1", 15000));
  EXPECT_TRUE(AskUntil(cai, "state", "state open=1 host=0 id=3 count=2 players=2:Gil,3:Cai", 15000));
  cai.Command("send 2 after");
  EXPECT_TRUE(gil.Seen("message 3 5 after"));
  EXPECT_EQ(cai.Count("lost"), 0u) << cai.Transcript();
}

// A host of our own making that tells Cai of a joiner it never tells Gil, and lets Eve in
// without telling anyone, then dies: the roster Gil sends as the new host takes the ghost away on
// Cai, and Gil gives neither the ghost's id nor Eve's to anyone.
class TFakeHost : public TRawEnetHost {
public:
  explicit TFakeHost(const uint16_t port) : TRawEnetHost(Listen(port)), FSessionId(RandomGuid()) {
    Host()->intercept = &TFakeHost::Intercept;
  }

  // Services until a player said hello; returns its connection.
  ENetPeer* AwaitHello(const int timeoutMs = 8000) {
    ENetPeer* hello = nullptr;
    Await(
        [&](const ENetEvent& e) {
          if (e.type == ENET_EVENT_TYPE_RECEIVE && DecodeHello(e.packet->data, e.packet->dataLength)) {
            hello = e.peer;
          }
          return hello != nullptr;
        },
        timeoutMs);
    return hello;
  }

  // Gone without a goodbye, like a crash.
  void Die() { Close(); }

  const TGuid& SessionId() const { return FSessionId; }

private:
  static ENetHost* Listen(const uint16_t port) {
    EnsureEnetInitialized();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    return enet_host_create(&address, 8, 1, 0, 0);
  }

  static int Intercept(ENetHost* host, ENetEvent* /*event*/) {
    const auto query = DecodeDiscoveryQuery(host->receivedData, host->receivedDataLength);
    if (!query) return 0;
    std::vector<uint8_t> answer =
        EncodeDiscoveryAnswer(TDiscoveryAnswer{GameId, query->Nonce, 1, "Tarvokk"});
    ENetBuffer buffer{};
    buffer.data = answer.data();
    buffer.dataLength = answer.size();
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
  }

  TGuid FSessionId;
};

TEST(SessionMigrationTest, TheNewHostsRosterSettlesWhatOnlySomeMembersHeard) {
  const uint16_t port = FreeUdpPort();
  TFakeHost hana(port);
  // Searches and joins while the fake host answers.
  const auto startJoin = [&hana, port](TPeerProcess& peer, const std::string& name) {
    peer.Command("hostname 127.0.0.1");
    peer.Command("find " + std::to_string(port) + " 2000");
    for (int i = 0; i < 300 && peer.Count("found-end") == 0; ++i) hana.Pump(10);
    ASSERT_EQ(peer.Count("found Tarvokk 127.0.0.1 " + std::to_string(port)), 1u) << peer.Transcript();
    peer.Command("join Tarvokk " + name);
  };
  TPeerProcess gil("gil");
  ASSERT_NO_FATAL_FAILURE(startJoin(gil, "Gil"));
  ENetPeer* toGil = hana.AwaitHello();
  ASSERT_NE(toGil, nullptr);
  hana.Send(toGil, EncodeWelcome({hana.SessionId(), 2, 1, 3, {TWelcomeEntry{1, 0, 0, "Hana", {}}}}));
  // Waits for a line while the fake host keeps its links alive.
  const auto expect = [&hana](TPeerProcess& peer, const std::string& prefix, std::string* line) {
    for (int i = 0; i < 400; ++i) {
      hana.Pump(10);
      if (peer.Expect(prefix, 10, line)) return true;
    }
    return false;
  };
  std::string gilJoined;
  ASSERT_TRUE(expect(gil, "joined id=2 ", &gilJoined)) << gil.Transcript();

  TPeerProcess cai("cai");
  ASSERT_NO_FATAL_FAILURE(startJoin(cai, "Cai"));
  ENetPeer* toCai = hana.AwaitHello();
  ASSERT_NE(toCai, nullptr);
  const TLinkToken token = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  hana.Send(toCai, EncodeWelcome({hana.SessionId(), 3, 1, 4,
                                  {TWelcomeEntry{1, 0, 0, "Hana", {}},
                                   TWelcomeEntry{2, toGil->address.host, toGil->address.port,
                                                 "Gil", token}}}));
  hana.Send(toGil, EncodePlayerJoined({3, "Cai", token}));
  hana.Pump(50);
  ASSERT_TRUE(expect(cai, "joined id=3 ", nullptr)) << cai.Transcript();
  ASSERT_TRUE(expect(gil, "add 3 Cai", nullptr)) << gil.Transcript();
  for (int i = 0; i < 100 && cai.Count("links direct=1,2") == 0; ++i) {
    cai.Command("links");
    hana.Pump(50);
  }
  ASSERT_GT(cai.Count("links direct=1,2"), 0u) << cai.Transcript();

  // Only Cai hears of player 7; Eve gets id 8 and nobody hears of her; then the host dies.
  hana.Send(toCai, EncodePlayerJoined({7, "Ghost", token}));
  for (int i = 0; i < 100 && cai.Count("add 7 Ghost") == 0; ++i) hana.Pump(20);
  ASSERT_EQ(cai.Count("add 7 Ghost"), 1u) << cai.Transcript();
  TPeerProcess eve("eve");
  ASSERT_NO_FATAL_FAILURE(startJoin(eve, "Eve"));
  ENetPeer* toEve = hana.AwaitHello();
  ASSERT_NE(toEve, nullptr);
  hana.Send(toEve, EncodeWelcome({hana.SessionId(), 8, 1, 9, {TWelcomeEntry{1, 0, 0, "Hana", {}}}}));
  ASSERT_TRUE(expect(eve, "joined id=8 ", nullptr)) << eve.Transcript();
  hana.Die();

  EXPECT_TRUE(gil.Expect("host-flag 1", 15000));
  EXPECT_TRUE(cai.Seen("delete 7 Ghost", 15000));
  const std::string settled = " players=2:Gil,3:Cai";
  EXPECT_TRUE(AskUntil(cai, "roster", "roster open=1 hostid=2 next=", 10000, settled));
  EXPECT_TRUE(AskUntil(gil, "roster", "roster open=1 hostid=2 next=", 10000, settled));

  TPeerProcess dov("dov");
  ASSERT_NO_FATAL_FAILURE(StartJoin(dov, "Dov", PortOf(gilJoined)));
  std::string dovJoined;
  ASSERT_TRUE(dov.Expect("joined id=", 8000, &dovJoined)) << dov.Transcript();
  const unsigned long dovId = std::stoul(dovJoined.substr(dovJoined.find("id=") + 3));
  EXPECT_GT(dovId, 8u) << dovJoined;
  EXPECT_NE(dovJoined.find(" players=2:Gil,3:Cai," + std::to_string(dovId) + ":Dov "),
            std::string::npos) << dovJoined;
  EXPECT_TRUE(cai.Seen("add " + std::to_string(dovId) + " Dov"));
}

}  // namespace
}  // namespace velmora::tests
