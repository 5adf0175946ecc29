// Silent connections against a host, to see whether they can keep a real player out: N
// sockets on 127.0.0.1, each connecting to the port and saying nothing, each connecting again
// the moment it is dropped. Only ever talks to 127.0.0.1.
//
// Usage: stranger_flood PORT [CONNECTIONS]   (default 16)
// Prints "flooding" once all have tried once, then "reconnects N" every second; runs until
// stdin closes.
#include <enet/enet.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/session_enet.h"

int main(int argc, char** argv) {
  using namespace velmora;
  if (argc < 2) {
    std::fputs("usage: stranger_flood PORT [CONNECTIONS]\n", stderr);
    return 2;
  }
  const auto port = static_cast<enet_uint16>(std::atoi(argv[1]));
  const int count = argc > 2 ? std::atoi(argv[2]) : 16;
  EnsureEnetInitialized();
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  std::vector<TEnetHostPtr> hosts;
  std::vector<ENetPeer*> peers;
  for (int i = 0; i < count; ++i) {
    hosts.emplace_back(enet_host_create(nullptr, 1, 1, 0, 0));
    peers.push_back(enet_host_connect(hosts.back().get(), &address, 1, 0));
  }
  std::printf("flooding\n");
  std::fflush(stdout);
  long reconnects = 0;
  auto report = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) > 0) {
      char buffer[256];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return 0;
    }
    for (int i = 0; i < count; ++i) {
      ENetEvent event{};
      bool gone = false;
      while (enet_host_service(hosts[i].get(), &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) gone = true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
      if (gone || peers[i]->state == ENET_PEER_STATE_DISCONNECTED) {
        peers[i] = enet_host_connect(hosts[i].get(), &address, 1, 0);
        ++reconnects;
      }
    }
    usleep(1000);
    if (std::chrono::steady_clock::now() >= report) {
      std::printf("reconnects %ld\n", reconnects);
      std::fflush(stdout);
      report += std::chrono::seconds(1);
    }
  }
}
