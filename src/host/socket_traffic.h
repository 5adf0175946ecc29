#pragma once

#include <cstdint>

namespace velmora {

// What this process has sent and received through sendmsg/recvmsg, the calls the network
// library moves its datagrams with: UDP payload bytes (the game's messages with the network
// library's own headers, acknowledgements and pings, without the IP and UDP headers).
// Datagrams dropped on purpose (see below) count as neither sent nor received.
struct TSocketTraffic {
  uint64_t SentBytes = 0;
  uint64_t SentDatagrams = 0;
  uint64_t ReceivedBytes = 0;
  uint64_t ReceivedDatagrams = 0;
  uint64_t DroppedDatagrams = 0;
};

TSocketTraffic SocketTraffic();

// Loses this share of the datagrams this process sends (0 to 100 %), at random, as a lossy link
// would: for trying the game on a bad network where the kernel offers no netem queue.
void SetSendLossPercent(double APercent);

}  // namespace velmora
