// A host process under fire from this process: random datagrams at its port, and ENet
// connections that send malformed or lying control messages. The host must neither crash nor
// believe any of it, and must go on taking real players.

#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/lan_discovery_protocol.h"
#include "net/session.h"
#include "net/session_enet.h"
#include "net/session_guid.h"
#include "net/session_peer_process.h"
#include "net/session_protocol.h"

namespace velmora::tests {
namespace {

using TBytes = std::vector<uint8_t>;

const TGuid GameId = *ParseGuid("{00000000-0000-0000-0000-000000000000}");
const TGuid OtherGameId = *ParseGuid("{6B29FC40-CA47-1067-B31D-00DD010662DA}");

// An ENet client of our own, speaking to the host the way a broken or hostile peer would.
class TRawClient {
public:
  explicit TRawClient(const uint16_t port) {
    EnsureEnetInitialized();
    FHost.reset(enet_host_create(nullptr, 1, 1, 0, 0));
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    FPeer = enet_host_connect(FHost.get(), &address, 1, 0);
  }

  bool Connect() {
    return Await([](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_CONNECT; });
  }

  void Send(const TBytes& bytes) {
    TEnetPacketPtr packet = MakeReliablePacket(bytes.data(), bytes.size());
    enet_peer_send(FPeer, 0, packet.get());
    ReleaseIfQueued(packet);
  }

  // The next packet the host sends, if one comes in time.
  std::optional<TBytes> Receive(const int timeoutMs = 3000) {
    std::optional<TBytes> received;
    Await(
        [&](const ENetEvent& e) {
          if (e.type != ENET_EVENT_TYPE_RECEIVE) {
            return false;
          }
          received = TBytes(e.packet->data, e.packet->data + e.packet->dataLength);
          return true;
        },
        timeoutMs);
    return received;
  }

  bool AwaitDisconnect() {
    return Await([](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_DISCONNECT; });
  }

  void Flush() { enet_host_flush(FHost.get()); }

  // Keeps the connection alive for a moment: an unserviced client stops answering pings, and
  // the host rightly drops it.
  void Pump() {
    ENetEvent event{};
    if (enet_host_service(FHost.get(), &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
      enet_packet_destroy(event.packet);
    }
  }

  void Leave() {
    enet_peer_disconnect_now(FPeer, 0);
  }

private:
  bool Await(const std::function<bool(const ENetEvent&)>& wanted, const int timeoutMs = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      ENetEvent event{};
      if (enet_host_service(FHost.get(), &event, 10) > 0) {
        const TEnetPacketPtr packet(event.type == ENET_EVENT_TYPE_RECEIVE ? event.packet : nullptr);
        if (wanted(event)) {
          return true;
        }
      }
    }
    return false;
  }

  TEnetHostPtr FHost;
  ENetPeer* FPeer = nullptr;
};

void SendDatagram(const int socket, const uint16_t port, const TBytes& bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

TBytes Kind(const TSessionMessageKind kind, TBytes rest = {}) {
  rest.insert(rest.begin(), static_cast<uint8_t>(kind));
  return rest;
}

TBytes HelloSized(const std::size_t nameBytes) {
  TBytes bytes = Kind(TSessionMessageKind::Hello, {SessionProtocolVersion});
  bytes.insert(bytes.end(), GameId.Bytes.begin(), GameId.Bytes.end());
  bytes.push_back(static_cast<uint8_t>(nameBytes));
  bytes.insert(bytes.end(), nameBytes, 'x');
  return bytes;
}

// Control messages that must change nothing, whoever sends them.
std::vector<TBytes> MalformedControlMessages() {
  TBytes cutHello = EncodeHello({SessionProtocolVersion, GameId, "Mallory"});
  cutHello.pop_back();
  TBytes overlongName = EncodeHello({SessionProtocolVersion, GameId, "Mallory"});
  overlongName[1 + 1 + 16] = 255;
  TBytes hugeWelcome = EncodeWelcome(
      {OtherGameId, 5, 1, 6, {TWelcomeEntry{1, 0, 0, "Hana"}, TWelcomeEntry{2, 0, 0, "Gil"}}});
  hugeWelcome[1 + 16 + 12] = 0xFF;
  return {
      {},
      {0},
      {9},
      {255, 1, 2, 3},
      cutHello,
      overlongName,
      HelloSized(0),
      hugeWelcome,
      Kind(TSessionMessageKind::PlayerLeft, {0, 0, 0, 0}),
      Kind(TSessionMessageKind::PlayerJoined, {0, 0, 0, 9, 200, 'x'}),
      Kind(TSessionMessageKind::MeshAck, {0xFF, 0xFF, 0xFF, 0xFF}),
      Kind(TSessionMessageKind::Refuse, {77}),
  };
}

class SessionRobustnessTest : public testing::Test {
protected:
  void SetUp() override {
    FHost = std::make_unique<TPeerProcess>("hana");
    FHost->Command("broadcast 127.0.0.1");
    FHost->Command("host Tarvokk Hana " + std::to_string(FPort));
    ASSERT_TRUE(FHost->Expect("opened id=1 host=1"));
  }

  // A real player still gets in after all that, with the next id the host has.
  void ExpectARealPlayerCanJoin(const std::string& expectedJoin, const int id) {
    TPeerProcess gil("gil");
    gil.Command("hostname 127.0.0.1");
    gil.Command("find " + std::to_string(FPort) + " 2000");
    ASSERT_TRUE(gil.Expect("found Tarvokk 127.0.0.1 " + std::to_string(FPort)));
    gil.Command("join Tarvokk Gil");
    EXPECT_TRUE(gil.Expect(expectedJoin, 8000));
    gil.Command("sendall still-fine");
    EXPECT_TRUE(FHost->Seen("message " + std::to_string(id) + " 10 still-fine", 3000));
  }

  // Waits for the host's line while the raw client stays connected.
  testing::AssertionResult ExpectWhileServicing(TRawClient& client, const std::string& prefix) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      client.Pump();
      if (FHost->Expect(prefix, 10)) {
        return testing::AssertionSuccess();
      }
    }
    return FHost->Expect(prefix, 0);
  }

  const uint16_t FPort = FreeUdpPort();
  std::unique_ptr<TPeerProcess> FHost;
};

TEST_F(SessionRobustnessTest, GarbageDatagramsAreIgnored) {
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(socket, 0);
  std::mt19937 random(20240611);
  for (int i = 0; i < 500; ++i) {
    TBytes bytes(random() % 1500);
    for (uint8_t& byte : bytes) {
      byte = static_cast<uint8_t>(random());
    }
    SendDatagram(socket, FPort, bytes);
  }
  // Ours in shape but not in content: every cut of a query, a query of another version, and
  // one padded past its size.
  const TBytes query = EncodeDiscoveryQuery({GameId, 7});
  for (std::size_t length = 0; length < query.size(); ++length) {
    SendDatagram(socket, FPort, TBytes(query.begin(), query.begin() + length));
  }
  TBytes otherVersion = query;
  otherVersion[4] = 99;
  SendDatagram(socket, FPort, otherVersion);
  TBytes padded = query;
  padded.resize(1400, 0xAA);
  SendDatagram(socket, FPort, padded);
  close(socket);

  FHost->Command("state");
  EXPECT_TRUE(FHost->Expect("state open=1 host=1 id=1 count=1 players=1:Hana"));
  ASSERT_NO_FATAL_FAILURE(ExpectARealPlayerCanJoin("joined id=2 host=0 players=1:Hana,2:Gil ", 2));
  EXPECT_EQ(FHost->Count("error"), 0u) << FHost->Transcript();
}

TEST_F(SessionRobustnessTest, MalformedControlMessagesFromStrangersChangeNothing) {
  TRawClient stranger(FPort);
  ASSERT_TRUE(stranger.Connect());
  // A flood of them, and a game message that a stranger has no right to send.
  for (int round = 0; round < 50; ++round) {
    for (const TBytes& message : MalformedControlMessages()) {
      stranger.Send(message);
    }
    stranger.Send(Kind(TSessionMessageKind::Application, {'e', 'v', 'i', 'l'}));
    stranger.Flush();
  }
  // A proper hello of another game is turned away with the reason.
  stranger.Send(EncodeHello({SessionProtocolVersion, OtherGameId, "Mallory"}));
  const auto answer = stranger.Receive();
  ASSERT_TRUE(answer);
  const auto refusal = DecodeRefuse(answer->data(), answer->size());
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->Reason, TRefuseReason::WrongApplication);
  EXPECT_TRUE(stranger.AwaitDisconnect());

  // The refused stranger took no id, so the next player is 2.
  ASSERT_NO_FATAL_FAILURE(ExpectARealPlayerCanJoin("joined id=2 host=0 players=1:Hana,2:Gil ", 2));
  EXPECT_EQ(FHost->Count("add "), 2u) << FHost->Transcript();
  EXPECT_EQ(FHost->Count("message 2 10 still-fine"), 1u) << FHost->Transcript();
  EXPECT_EQ(FHost->Count("message "), 1u) << FHost->Transcript();
}

TEST_F(SessionRobustnessTest, AMemberCannotSpeakForTheHostOrForOthers) {
  TRawClient mallory(FPort);
  ASSERT_TRUE(mallory.Connect());
  mallory.Send(EncodeHello({SessionProtocolVersion, GameId, "Mallory"}));
  const auto answer = mallory.Receive();
  ASSERT_TRUE(answer);
  const auto welcome = DecodeWelcome(answer->data(), answer->size());
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->YourId, 2u);
  EXPECT_EQ(welcome->HostId, 1u);
  EXPECT_TRUE(ExpectWhileServicing(mallory, "add 2 Mallory"));

  // Only the host may say who left or joined, and nobody announces the host itself. A
  // newcomer with the highest id would otherwise leave no id for anyone after.
  mallory.Send(EncodePlayerLeft({1}));
  mallory.Send(EncodePlayerJoined({1, "Impostor"}));
  mallory.Send(EncodePlayerJoined({0x7FFFFFFF, "Ghost"}));
  for (const TBytes& message : MalformedControlMessages()) {
    mallory.Send(message);
  }
  // The payload claims to come from the host; the connection says otherwise.
  mallory.Send(Kind(TSessionMessageKind::Application, {'f', 'r', 'o', 'm', '=', '1'}));
  EXPECT_TRUE(ExpectWhileServicing(mallory, "message 2 6 from=1"));

  // Far past the largest message: the host refuses to assemble it instead of buffering it.
  mallory.Send(Kind(TSessionMessageKind::Application, TBytes(1024 * 1024, 'z')));
  mallory.Flush();

  FHost->Command("state");
  EXPECT_TRUE(
      ExpectWhileServicing(mallory, "state open=1 host=1 id=1 count=2 players=1:Hana,2:Mallory"));
  mallory.Leave();
  EXPECT_TRUE(FHost->Expect("delete 2 Mallory", 5000));
  ASSERT_NO_FATAL_FAILURE(ExpectARealPlayerCanJoin("joined id=3 host=0 players=1:Hana,3:Gil ", 3));
  EXPECT_EQ(FHost->Count("message 2 "), 1u) << FHost->Transcript();
  EXPECT_EQ(FHost->Count("delete 1"), 0u) << FHost->Transcript();
}

// One process opening connection after connection from one socket, each saying hello: the host
// keeps one of them at a time and is free for a real player meanwhile.
TEST_F(SessionRobustnessTest, AFloodOfHandshakesFromOneAddressTakesOnePlace) {
  constexpr std::size_t Attempts = 200;
  EnsureEnetInitialized();
  const TEnetHostPtr flood(enet_host_create(nullptr, Attempts, 1, 0, 0));
  ASSERT_TRUE(flood);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = FPort;
  for (std::size_t i = 0; i < Attempts; ++i) {
    enet_host_connect(flood.get(), &address, 1, 0);
  }
  const TBytes hello = EncodeHello({SessionProtocolVersion, GameId, "Mallory"});
  const auto pumpFlood = [&](const int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      ENetEvent event{};
      if (enet_host_service(flood.get(), &event, 5) <= 0) {
        continue;
      }
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        TEnetPacketPtr packet = MakeReliablePacket(hello.data(), hello.size());
        enet_peer_send(event.peer, 0, packet.get());
        ReleaseIfQueued(packet);
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(event.packet);
      }
    }
  };
  pumpFlood(1500);

  // A real player gets in while the flood is still connected.
  TPeerProcess gil("gil");
  gil.Command("hostname 127.0.0.1");
  gil.Command("find " + std::to_string(FPort) + " 2000");
  ASSERT_TRUE(gil.Expect("found Tarvokk 127.0.0.1 " + std::to_string(FPort)));
  gil.Command("join Tarvokk Gil");
  bool joined = false;
  for (int i = 0; i < 100 && !joined; ++i) {
    pumpFlood(50);
    joined = gil.Count("joined ", 30) > 0;
  }
  EXPECT_TRUE(joined) << gil.Transcript();
  pumpFlood(500);
  // Hana herself, Gil, and the one connection of the flood that was let in.
  EXPECT_LE(FHost->Count("add ", 200), 3u) << FHost->Transcript();
  EXPECT_EQ(FHost->Count("error"), 0u) << FHost->Transcript();
}

// At most MaxSessionPlayers play; the next one hears why it cannot.
TEST_F(SessionRobustnessTest, AFullSessionRefusesTheNextPlayerSayingSo) {
  // Every player here comes from 127.0.0.1.
  FHost->Command("per-address " + std::to_string(MaxSessionPlayers));
  ASSERT_TRUE(FHost->Expect("per-address "));
  std::vector<std::unique_ptr<TRawClient>> players;
  for (std::size_t i = 1; i < MaxSessionPlayers; ++i) {
    players.push_back(std::make_unique<TRawClient>(FPort));
    ASSERT_TRUE(players.back()->Connect());
    players.back()->Send(EncodeHello({SessionProtocolVersion, GameId, "P" + std::to_string(i)}));
    const auto answer = players.back()->Receive();
    ASSERT_TRUE(answer && DecodeWelcome(answer->data(), answer->size())) << i;
    for (const auto& player : players) {
      player->Pump();
    }
  }
  TPeerProcess gil("gil");
  gil.Command("hostname 127.0.0.1");
  gil.Command("find " + std::to_string(FPort) + " 2000");
  ASSERT_TRUE(gil.Expect("found Tarvokk 127.0.0.1 " + std::to_string(FPort)));
  gil.Command("join Tarvokk Gil");
  bool refused = false;
  for (int i = 0; i < 400 && !refused; ++i) {
    for (const auto& player : players) {
      player->Pump();
    }
    refused = gil.Count("error ", 5) > 0;
  }
  ASSERT_TRUE(refused) << gil.Transcript();
  EXPECT_EQ(gil.Count("error Cannot join the session \"Tarvokk\": session full"), 1u) << gil.Transcript();
}

// One address gets a few places, whatever it asks for, and the player refused hears why; a
// name in the session already (letter case aside) gets the next free number, as the host and
// the newcomer agree.
TEST_F(SessionRobustnessTest, OneAddressGetsAFewPlacesAndNoNameIsTakenTwice) {
  std::vector<std::unique_ptr<TRawClient>> players;
  for (std::size_t i = 1; i < TSession::DefaultPlayersPerAddress; ++i) {
    players.push_back(std::make_unique<TRawClient>(FPort));
    ASSERT_TRUE(players.back()->Connect());
    players.back()->Send(EncodeHello(
        {SessionProtocolVersion, GameId, i == 1 ? std::string("hana") : "P" + std::to_string(i)}));
    const auto answer = players.back()->Receive();
    ASSERT_TRUE(answer && DecodeWelcome(answer->data(), answer->size())) << i;
    for (const auto& player : players) player->Pump();
  }
  EXPECT_TRUE(FHost->Seen("add 2 hana (2)")) << FHost->Transcript();

  TPeerProcess gil("gil");
  gil.Command("hostname 127.0.0.1");
  gil.Command("find " + std::to_string(FPort) + " 2000");
  ASSERT_TRUE(gil.Expect("found Tarvokk 127.0.0.1 " + std::to_string(FPort)));
  gil.Command("join Tarvokk Hana");
  bool joined = false;
  for (int i = 0; i < 400 && !joined; ++i) {
    for (const auto& player : players) player->Pump();
    joined = gil.Count("joined ", 5) > 0;
  }
  ASSERT_TRUE(joined) << gil.Transcript();
  EXPECT_EQ(gil.Count("add 9 Hana (3)"), 1u) << gil.Transcript();
  EXPECT_TRUE(FHost->Seen("add 9 Hana (3)")) << FHost->Transcript();

  TRawClient late(FPort);
  ASSERT_TRUE(late.Connect());
  late.Send(EncodeHello({SessionProtocolVersion, GameId, "Late"}));
  std::optional<TBytes> answer;
  for (int i = 0; i < 100 && !answer; ++i) {
    for (const auto& player : players) player->Pump();
    answer = late.Receive(50);
  }
  ASSERT_TRUE(answer);
  EXPECT_EQ(DecodeRefuse(answer->data(), answer->size()),
            TRefuseMessage{TRefuseReason::AddressFull});
}

// A member that never acknowledges a newcomer's link and floods it meanwhile holds up nothing:
// the newcomer is in as soon as the host welcomed it, and drops the member's messages as they
// come instead of piling them up until its join gives up.
TEST_F(SessionRobustnessTest, AMemberWithholdingItsAcknowledgementCannotStallOrSwellAJoin) {
  EnsureEnetInitialized();
  const TEnetHostPtr mallory(enet_host_create(nullptr, 4, 1, 0, 0));
  ASSERT_TRUE(mallory);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = FPort;
  ENetPeer* toHost = enet_host_connect(mallory.get(), &address, 1, 0);
  ENetPeer* newcomer = nullptr;
  std::size_t flooded = 0;
  const TBytes hello = EncodeHello({SessionProtocolVersion, GameId, "Mallory"});
  const TBytes flood = Kind(TSessionMessageKind::Application, TBytes(60000, 0x01));
  const auto pump = [&](const int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      ENetEvent event{};
      if (enet_host_service(mallory.get(), &event, 2) <= 0) {
        continue;
      }
      if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer == toHost) {
        TEnetPacketPtr packet = MakeReliablePacket(hello.data(), hello.size());
        enet_peer_send(toHost, 0, packet.get());
        ReleaseIfQueued(packet);
      } else if (event.type == ENET_EVENT_TYPE_CONNECT) {
        newcomer = event.peer;
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(event.packet);
      }
      // The newcomer's hello goes unanswered; it gets a flood instead.
      while (newcomer != nullptr && flooded < 2000 && newcomer->state == ENET_PEER_STATE_CONNECTED &&
             enet_list_size(&newcomer->outgoingCommands) < 256) {
        TEnetPacketPtr packet = MakeReliablePacket(flood.data(), flood.size());
        enet_peer_send(newcomer, 0, packet.get());
        ReleaseIfQueued(packet);
        ++flooded;
      }
    }
  };
  pump(300);
  ASSERT_TRUE(FHost->Expect("add 2 Mallory", 3000));

  TPeerProcess gil("gil");
  gil.Command("hostname 127.0.0.1");
  gil.Command("find " + std::to_string(FPort) + " 2000");
  ASSERT_TRUE(gil.Expect("found Tarvokk 127.0.0.1 " + std::to_string(FPort)));
  gil.Command("join Tarvokk Gil");
  bool answered = false;
  for (int i = 0; i < 200 && !answered; ++i) {
    pump(50);
    answered = gil.Count("joined ", 5) + gil.Count("error ") > 0;
  }
  ASSERT_TRUE(answered) << gil.Transcript();
  EXPECT_EQ(gil.Count("joined id=3 host=0 players=1:Hana,2:Mallory,3:Gil "), 1u) << gil.Transcript();
  pump(1000);
  // What comes over a link that never acknowledged Gil's token is nobody's word.
  EXPECT_EQ(gil.Count("message 2 60000 "), 0u);
  gil.Command("sendall still-fine");
  for (int i = 0; i < 100 && FHost->Count("message 3 10 still-fine") == 0; ++i) {
    pump(30);
  }
  EXPECT_EQ(FHost->Count("message 3 10 still-fine"), 1u) << FHost->Transcript();
}

}  // namespace
}  // namespace velmora::tests
