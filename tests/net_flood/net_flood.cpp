// A hostile player in its own process, to see what a flood costs a host: it opens many
// connections from one socket, each saying hello, and from another socket joins the session
// properly and then sends huge chat lines and version requests as fast as it is allowed to.
//
// Usage: net_flood PORT [CONNECTIONS] [CHAT_LINES] [CHAT_BYTES] [VERSION_REQUESTS] [MB_PER_S]
//                  [COURSE_REQUESTS]
//   Defaults: 200 connections, 10000 chat lines of 65000 bytes, 10000 version requests, sent
//   at 40 MB/s at most, no course requests. Only ever talks to 127.0.0.1.
// Prints "member" once in (or "refused"), "sent chat=N requests=N" when everything is
// queued, "flushed" when the host has acknowledged it all, and runs until stdin closes. With
// COURSE_REQUESTS it asks that many times for the course the host offers, at once, and prints
// "course-requests N" then "course-bytes N" for each further MB of pieces it got, and once
// more as stdin closes.
#include <enet/enet.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/course_messages.h"
#include "net/net_messages.h"
#include "net/session.h"
#include "net/session_enet.h"
#include "net/session_guid.h"
#include "net/session_protocol.h"

namespace velmora {
namespace {

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void Queue(ENetPeer* peer, const std::vector<uint8_t>& bytes) {
  TEnetPacketPtr packet = MakeReliablePacket(bytes.data(), bytes.size());
  if (!packet) return;
  enet_peer_send(peer, 0, packet.get());
  ReleaseIfQueued(packet);
}

// A game message as the session carries it: its kind byte first.
std::vector<uint8_t> Application(const std::vector<uint8_t>& message) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(TSessionMessageKind::Application)};
  bytes.insert(bytes.end(), message.begin(), message.end());
  return bytes;
}

// Handles what came without waiting: says hello on every new connection, and notes the
// member's welcome or refusal.
// What the member heard of the host's course.
struct TCourseSeen {
  std::string OfferedHash;
  std::size_t PieceBytes = 0;
};

void Drain(ENetHost* host, const std::vector<uint8_t>& hello, ENetPeer* member, bool& welcomed, bool& refused,
           TCourseSeen* course = nullptr) {
  ENetEvent event{};
  while (enet_host_service(host, &event, 0) > 0) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      Queue(event.peer, hello);
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      if (event.peer == member && event.packet->dataLength > 0) {
        const auto kind = static_cast<TSessionMessageKind>(event.packet->data[0]);
        if (kind == TSessionMessageKind::Welcome) welcomed = true;
        if (kind == TSessionMessageKind::Refuse) refused = true;
        if (kind == TSessionMessageKind::Application && course != nullptr) {
          const std::optional<TCourseMessage> message =
              ParseCourseMessage(event.packet->data + 1, event.packet->dataLength - 1);
          if (message && message->Type == TCourseMessageType::Offer) course->OfferedHash = message->Hash;
          if (message && message->Type == TCourseMessageType::Piece) course->PieceBytes += message->Bytes.size();
        }
      }
      enet_packet_destroy(event.packet);
    }
  }
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  if (argc < 2) {
    std::fputs("usage: net_flood PORT [CONNECTIONS] [CHAT_LINES] [CHAT_BYTES] [VERSION_REQUESTS] [MB_PER_S]\n", stderr);
    return 2;
  }
  const auto arg = [&](int i, long fallback) { return argc > i ? std::atol(argv[i]) : fallback; };
  const auto port = static_cast<uint16_t>(arg(1, 6331));
  const auto connections = static_cast<std::size_t>(arg(2, 200));
  const long chatLines = arg(3, 10000);
  const auto chatBytes = static_cast<std::size_t>(arg(4, 65000));
  const long versionRequests = arg(5, 10000);
  const double bytesPerMs = static_cast<double>(arg(6, 40)) * 1000.0;
  const long courseRequests = arg(7, 0);

  EnsureEnetInitialized();
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  const TGuid game = *ParseGuid(TSession::DefaultApplicationId);
  const std::vector<uint8_t> floodHello = EncodeHello({SessionProtocolVersion, game, "Flood"});
  const std::vector<uint8_t> memberHello = EncodeHello({SessionProtocolVersion, game, "Mallory"});

  const TEnetHostPtr flood(enet_host_create(nullptr, connections, 1, 0, 0));
  const TEnetHostPtr member(enet_host_create(nullptr, 1, 1, 0, 0));
  if (!flood || !member) return 1;
  member->maximumPacketSize = 2 * MaxApplicationMessageSize;
  for (std::size_t i = 0; i < connections; ++i) enet_host_connect(flood.get(), &address, 1, 0);
  ENetPeer* link = enet_host_connect(member.get(), &address, 1, 0);

  const std::vector<uint8_t> chat = Application(BuildTextMessage(mkChat, std::string(chatBytes, 'f')));
  const std::vector<uint8_t> request = Application(BuildTextMessage(mkVersionRequest, "x"));
  bool welcomed = false;
  bool refused = false;
  bool announced = false;
  bool flushed = false;
  long sentChat = 0;
  long sentRequests = 0;
  double budget = 0;  // bytes
  TCourseSeen seen;
  bool askedForCourse = false;
  std::size_t reportedMb = 0;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 1) > 0) {
      char buffer[256];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
        if (courseRequests > 0) Say("course-bytes " + std::to_string(seen.PieceBytes));
        return 0;
      }
    }
    bool ignored = false;
    Drain(flood.get(), floodHello, nullptr, ignored, ignored);
    const bool wasWelcomed = welcomed;
    Drain(member.get(), memberHello, link, welcomed, refused, &seen);
    if (courseRequests > 0 && !seen.OfferedHash.empty() && !askedForCourse) {
      askedForCourse = true;
      const std::vector<uint8_t> ask = Application(BuildCourseRequest(seen.OfferedHash));
      for (long i = 0; i < courseRequests; ++i) Queue(link, ask);
      Say("course-requests " + std::to_string(courseRequests));
    }
    if (seen.PieceBytes / (1024 * 1024) > reportedMb) {
      reportedMb = seen.PieceBytes / (1024 * 1024);
      Say("course-bytes " + std::to_string(seen.PieceBytes));
    }
    if (refused) {
      Say("refused");
      return 1;
    }
    if (welcomed && !wasWelcomed) Say("member");
    const auto now = std::chrono::steady_clock::now();
    budget = std::min(budget + bytesPerMs * std::chrono::duration<double, std::milli>(now - last).count(),
                      4.0 * 1024 * 1024);
    last = now;
    if (!welcomed) continue;
    while (budget > 0 && (sentChat < chatLines || sentRequests < versionRequests)) {
      if (sentRequests < versionRequests && (sentRequests <= sentChat || sentChat >= chatLines)) {
        Queue(link, request);
        ++sentRequests;
        budget -= static_cast<double>(request.size());
      } else {
        Queue(link, chat);
        ++sentChat;
        budget -= static_cast<double>(chat.size());
      }
    }
    if (!announced && sentChat >= chatLines && sentRequests >= versionRequests) {
      announced = true;
      Say("sent chat=" + std::to_string(sentChat) + " requests=" + std::to_string(sentRequests));
    }
    if (announced && !flushed && link->reliableDataInTransit == 0 && enet_list_empty(&link->outgoingCommands) &&
        enet_list_empty(&link->sentReliableCommands)) {
      flushed = true;
      Say("flushed");
    }
  }
}
