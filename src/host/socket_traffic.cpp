// Counts the datagrams of this process by standing in for sendmsg and recvmsg: a program's own
// definitions of these come before the C library's when the network library looks them up, and
// each one passes the call on to the next definition in line. The session layer keeps its
// network host to itself, so this is the one place a program (a test peer, the dedicated host)
// can see every byte on the wire without changing the game.
#include "host/socket_traffic.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <random>

namespace {

std::atomic<uint64_t> gSentBytes{0};
std::atomic<uint64_t> gSentDatagrams{0};
std::atomic<uint64_t> gReceivedBytes{0};
std::atomic<uint64_t> gReceivedDatagrams{0};
std::atomic<uint64_t> gDroppedDatagrams{0};
std::atomic<double> gLossPercent{0.0};

using TSendMsg = ssize_t (*)(int, const msghdr*, int);
using TRecvMsg = ssize_t (*)(int, msghdr*, int);

template <class F>
F NextDefinition(const char* name) {
  void* const next = dlsym(RTLD_NEXT, name);
  // Without the real call nothing could reach the network; better to stop at once.
  if (next == nullptr) std::abort();
  return reinterpret_cast<F>(next);
}

// A datagram the lossy link swallows: the sender cannot tell it from one that went.
bool Lose() {
  const double percent = gLossPercent.load();
  if (percent <= 0) return false;
  static std::mutex mutex;
  static std::mt19937 random{std::random_device{}()};
  const std::lock_guard<std::mutex> lock(mutex);
  return std::uniform_real_distribution<double>(0.0, 100.0)(random) < percent;
}

std::size_t PayloadSize(const msghdr* message) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < message->msg_iovlen; ++i) size += message->msg_iov[i].iov_len;
  return size;
}

}  // namespace

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  static const TSendMsg next = NextDefinition<TSendMsg>("sendmsg");
  if (Lose()) {
    ++gDroppedDatagrams;
    return static_cast<ssize_t>(PayloadSize(message));
  }
  const ssize_t sent = next(fd, message, flags);
  if (sent > 0) {
    gSentBytes += static_cast<uint64_t>(sent);
    ++gSentDatagrams;
  }
  return sent;
}

extern "C" ssize_t recvmsg(int fd, msghdr* message, int flags) {
  static const TRecvMsg next = NextDefinition<TRecvMsg>("recvmsg");
  const ssize_t received = next(fd, message, flags);
  if (received > 0) {
    gReceivedBytes += static_cast<uint64_t>(received);
    ++gReceivedDatagrams;
  }
  return received;
}

namespace velmora {

TSocketTraffic SocketTraffic() {
  return TSocketTraffic{gSentBytes.load(), gSentDatagrams.load(), gReceivedBytes.load(),
                        gReceivedDatagrams.load(), gDroppedDatagrams.load()};
}

void SetSendLossPercent(double APercent) { gLossPercent = APercent; }

}  // namespace velmora
