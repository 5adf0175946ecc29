// One session peer in its own process, driven line by line over stdin; every event and every
// answer goes to stdout as one line, flushed at once, so a test can wait for it.
//
// Commands:
//   appid GUID | broadcast ADDRESS | hostname [NAME]
//   host SESSION PLAYER PORT      -> "opened id=.. host=.. count=.. port=.." or "error ..."
//   find PORT [TIMEOUT_MS]        -> "found NAME ADDRESS PORT COUNT"..., "found-end N"
//   join SESSION PLAYER           -> "joined id=.. host=.. players=ID:NAME,... port=.."
//   send TO TEXT | sendall TEXT   -> "sent 1" or "sent 0"
//   sendsize TO BYTES             -> a message of a known byte pattern; "sent 1" or "sent 0"
//   state                         -> "state open=.. host=.. id=.. count=.. players=.."
//   roster                        -> "roster open=.. hostid=.. next=.. players=ID:NAME[:H],..."
//                                    (H: a car the host drives; next: above every id seen)
//   hostcar NAME                  -> "hostcar ID" (0: refused)
//   refuse-links 0|1              refuse (1) or take (0) links other members open to us
//   per-address N                 -> "per-address N": players the host lets in from one address
//   links                         -> "links direct=ID,..."
//   backlog ID                    -> "backlog ID BYTES": what the host holds relayed to ID
//   close | quit
// Events: "add ID NAME", "delete ID NAME", "message FROM SIZE TEXT|pattern|binary", "lost",
// "close", "host-flag 0|1", "log TEXT".
// VELMORA_PEER_SEND_LOSS=P loses P % of the datagrams this peer sends, as a lossy link would.

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "net/session.h"
#include "host/socket_traffic.h"

namespace {

using velmora::TPlayerId;
using velmora::TSession;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

uint8_t PatternByte(const std::size_t i) { return static_cast<uint8_t>((i * 7 + 3) & 0xFF); }

std::string Describe(const uint8_t* data, const std::size_t size) {
  bool printable = true;
  bool pattern = true;
  for (std::size_t i = 0; i < size; ++i) {
    printable = printable && data[i] >= 0x21 && data[i] < 0x7F;
    pattern = pattern && data[i] == PatternByte(i);
  }
  if (printable) {
    return std::string(reinterpret_cast<const char*>(data), size);
  }
  return pattern ? "pattern" : "binary";
}

std::string PlayerList(const TSession& session, const bool marked = false) {
  std::string text;
  for (const velmora::TSessionPlayer& player : session.Players()) {
    text += (text.empty() ? "" : ",") + std::to_string(player.Id) + ":" + player.Name +
            (marked && player.HostDriven ? ":H" : "");
  }
  return text;
}

class TPeer {
public:
  TPeer() {
    FSession.OnAddPlayer = [](TPlayerId id, const std::string& name) {
      Say("add " + std::to_string(id) + " " + name);
    };
    FSession.OnDeletePlayer = [](TPlayerId id, const std::string& name) {
      Say("delete " + std::to_string(id) + " " + name);
    };
    FSession.OnMessage = [](TPlayerId from, const uint8_t* data, std::size_t size) {
      Say("message " + std::to_string(from) + " " + std::to_string(size) + " " +
          Describe(data, size));
    };
    FSession.OnSessionLost = [] { Say("lost"); };
    FSession.OnClose = [] { Say("close"); };
    FSession.OnLog = [](const std::string& line) { Say("log " + line); };
  }

  // False when the peer should end.
  bool Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    try {
      return Execute(command, in);
    } catch (const std::exception& error) {
      Say(std::string("error ") + error.what());
    }
    return true;
  }

  void Poll() {
    FSession.Service();
    if (FSession.IsOpen() && FSession.IsHost() != FWasHost) {
      FWasHost = FSession.IsHost();
      Say(std::string("host-flag ") + (FWasHost ? "1" : "0"));
    }
  }

  void Leave() { FSession.Close(); }

private:
  bool Execute(const std::string& command, std::istringstream& in) {
    if (command == "appid") {
      in >> FSession.ApplicationId;
    } else if (command == "broadcast") {
      in >> FSession.BroadcastAddress;
    } else if (command == "hostname") {
      FSession.TcpIpHostName.clear();
      in >> FSession.TcpIpHostName;
    } else if (command == "host") {
      std::string session, player;
      uint16_t port = 0;
      in >> session >> player >> port;
      FSession.TcpIpPort = port;
      FSession.SelectProvider(TSession::ProviderName);
      FSession.Open(session, player);
      FWasHost = FSession.IsHost();
      Say("opened id=" + std::to_string(FSession.LocalPlayerId()) +
          " host=" + (FSession.IsHost() ? "1" : "0") +
          " count=" + std::to_string(FSession.PlayerCount()) +
          " port=" + std::to_string(FSession.LocalPort()));
    } else if (command == "find") {
      uint16_t port = 0;
      uint32_t timeout = TSession::DefaultSearchTime;
      in >> port >> timeout;
      FSession.TcpIpPort = port;
      FSession.SelectProvider(TSession::ProviderName);
      const auto sessions = FSession.FindSessions(timeout);
      for (const velmora::TSessionInfo& info : sessions) {
        Say("found " + info.Name + " " + info.HostAddress + " " + std::to_string(info.Port) + " " +
            std::to_string(info.PlayerCount));
      }
      Say("found-end " + std::to_string(sessions.size()));
    } else if (command == "join") {
      std::string session, player;
      in >> session >> player;
      FSession.Join(session, player);
      FWasHost = FSession.IsHost();
      Say("joined id=" + std::to_string(FSession.LocalPlayerId()) +
          " host=" + (FSession.IsHost() ? "1" : "0") + " players=" + PlayerList(FSession) +
          " port=" + std::to_string(FSession.LocalPort()));
    } else if (command == "send" || command == "sendall") {
      TPlayerId to = TSession::AllPlayers;
      if (command == "send") {
        in >> to;
      }
      std::string text;
      in >> text;
      Say(std::string("sent ") + (FSession.Send(to, text.data(), text.size()) ? "1" : "0"));
    } else if (command == "sendsize") {
      TPlayerId to = 0;
      std::size_t size = 0;
      in >> to >> size;
      std::vector<uint8_t> data(size);
      for (std::size_t i = 0; i < size; ++i) {
        data[i] = PatternByte(i);
      }
      Say(std::string("sent ") + (FSession.Send(to, data.data(), data.size()) ? "1" : "0"));
    } else if (command == "state") {
      Say(std::string("state open=") + (FSession.IsOpen() ? "1" : "0") +
          " host=" + (FSession.IsHost() ? "1" : "0") +
          " id=" + std::to_string(FSession.LocalPlayerId()) +
          " count=" + std::to_string(FSession.PlayerCount()) + " players=" + PlayerList(FSession, false));
    } else if (command == "roster") {
      Say("roster open=" + std::string(FSession.IsOpen() ? "1" : "0") +
          " hostid=" + std::to_string(FSession.HostPlayerId()) +
          " next=" + std::to_string(FSession.NextPlayerId()) +
          " players=" + PlayerList(FSession, true));
    } else if (command == "hostcar") {
      std::string name;
      in >> name;
      Say("hostcar " + std::to_string(FSession.AddHostCar(name)));
    } else if (command == "refuse-links") {
      int refuse = 0;
      in >> refuse;
      FSession.RefuseMemberLinksForTesting = refuse != 0;
    } else if (command == "per-address") {
      std::size_t most = 0;
      in >> most;
      FSession.MaxPlayersPerAddress = most;
      Say("per-address " + std::to_string(most));
    } else if (command == "links") {
      std::string direct;
      for (const velmora::TSessionPlayer& player : FSession.Players()) {
        if (FSession.HasDirectLink(player.Id)) {
          direct += (direct.empty() ? "" : ",") + std::to_string(player.Id);
        }
      }
      Say("links direct=" + direct);
    } else if (command == "backlog") {
      TPlayerId id = 0;
      in >> id;
      Say("backlog " + std::to_string(id) + " " + std::to_string(FSession.RelayBacklog(id)));
    } else if (command == "close") {
      FSession.Close();
    } else if (command == "quit") {
      FSession.Close();
      Say("bye");
      return false;
    } else if (!command.empty()) {
      Say("error unknown command " + command);
    }
    return true;
  }

  TSession FSession;
  bool FWasHost = false;
};

}  // namespace

int main() {
  if (const char* loss = std::getenv("VELMORA_PEER_SEND_LOSS")) {
    velmora::SetSendLossPercent(std::atof(loss));
  }
  TPeer peer;
  Say("ready");
  std::string pending;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // Short, so the session is serviced about as often as the game's loop would.
    constexpr int PollInterval = 5;  // ms
    if (poll(&input, 1, PollInterval) > 0) {
      char buffer[4096];
      const ssize_t length = read(STDIN_FILENO, buffer, sizeof(buffer));
      if (length <= 0) {
        // The test went away: leave like a player closing the game.
        peer.Leave();
        return 0;
      }
      pending.append(buffer, static_cast<std::size_t>(length));
      for (std::size_t end = pending.find('\n'); end != std::string::npos;
           end = pending.find('\n')) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!peer.Run(line)) {
          return 0;
        }
      }
    }
    peer.Poll();
  }
}
