// Network games between separate processes on this machine: each player is a game_peer (the
// game's main window and network module without a window, on the system clock), driven over a
// pipe. What the tests read is what the peers print: their screen lines, the host commands they
// obey, their worlds' cars. These tests take seconds each: they make a binary of their own,
// replication_process_tests, labelled slow, apart from the quick game tests.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "support/free_port.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The value after "key=" in a line of words, or "" when there is none.
std::string Field(const std::string& line, const std::string& key) {
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    if (word.starts_with(key + "=")) return word.substr(key.size() + 1);
  }
  return {};
}

// One car of a "state" line: id, body and position.
struct TCarSeen {
  int Id = 0;
  std::string Body;
};

std::vector<TCarSeen> CarsOf(const std::string& stateLine) {
  std::vector<TCarSeen> cars;
  std::istringstream list(Field(stateLine, "cars"));
  for (std::string car; std::getline(list, car, ';');) {
    const std::size_t colon = car.find(':');
    const std::size_t second = car.find(':', colon + 1);
    cars.push_back(TCarSeen{std::stoi(car.substr(0, colon)), car.substr(colon + 1, second - colon - 1)});
  }
  return cars;
}

std::vector<int> SortedIds(const std::string& stateLine) {
  std::vector<int> ids;
  for (const TCarSeen& car : CarsOf(stateLine)) ids.push_back(car.Id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The car states received per sender, from a "stats" line: "from=2:31,3:10".
std::map<int, int> CountsOf(const std::string& statsLine) {
  std::map<int, int> counts;
  std::istringstream list(Field(statsLine, "from"));
  for (std::string entry; std::getline(list, entry, ',');) {
    const std::size_t colon = entry.find(':');
    counts[std::stoi(entry.substr(0, colon))] = std::stoi(entry.substr(colon + 1));
  }
  return counts;
}

// A game_peer in its own process. Its lines are kept in order; Expect walks through them with a
// cursor, so a test states the order it expects. The process dies with this object, and with
// the test process too.
class TGamePeerProcess {
 public:
  TGamePeerProcess(std::string name, uint16_t port, const std::string& folder, const char* version = nullptr,
                   bool refuseMemberLinks = false, int computerDrivers = 0)
      : FName(std::move(name)) {
    signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    const std::string portText = std::to_string(port);
    const std::string driversText = std::to_string(computerDrivers);
    FPid = fork();
    if (FPid < 0) throw std::runtime_error("fork failed");
    if (FPid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      if (version) setenv("VELMORA_PEER_VERSION", version, 1);
      if (refuseMemberLinks) setenv("VELMORA_PEER_REFUSE_MEMBER_LINKS", "1", 1);
      execl(VELMORA_GAME_PEER, "game_peer", "--name", FName.c_str(), "--port", portText.c_str(), "--broadcast",
            "127.0.0.1", "--folder", folder.c_str(), "--drivers", driversText.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    FToChild = toChild[1];
    FFromChild = fromChild[0];
    fcntl(FFromChild, F_SETFL, fcntl(FFromChild, F_GETFL) | O_NONBLOCK);
  }

  ~TGamePeerProcess() {
    Kill();
    close(FToChild);
    close(FFromChild);
  }
  TGamePeerProcess(const TGamePeerProcess&) = delete;
  TGamePeerProcess& operator=(const TGamePeerProcess&) = delete;

  const std::string& Name() const { return FName; }

  void Command(const std::string& line) {
    const std::string text = line + "\n";
    // A dead peer shows up as a missing answer.
    static_cast<void>(write(FToChild, text.data(), text.size()));
  }

  // Waits for a line starting with prefix after the cursor and moves the cursor past it.
  testing::AssertionResult Expect(const std::string& prefix, int timeoutMs = 5000, std::string* line = nullptr) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (std::size_t i = FCursor; i < FLines.size(); ++i) {
        if (!FLines[i].starts_with(prefix)) continue;
        FCursor = i + 1;
        if (line) *line = FLines[i];
        return testing::AssertionSuccess();
      }
      if (MillisecondsLeft(deadline) == 0) {
        return testing::AssertionFailure() << FName << " printed no \"" << prefix << "\" within " << timeoutMs
                                           << " ms after line " << FCursor << "; its output:\n"
                                           << Transcript();
      }
      ReadFor(MillisecondsLeft(deadline));
    }
  }

  // The answer to a command: the next line starting with prefix.
  std::string Ask(const std::string& command, const std::string& prefix) {
    Command(command);
    std::string line;
    EXPECT_TRUE(Expect(prefix, 5000, &line));
    return line;
  }

  // Every line so far after the cursor, and those that come in the next waitMs, that start with
  // prefix; the cursor stays.
  std::vector<std::string> LinesAfterCursor(const std::string& prefix, int waitMs = 0) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    do ReadFor(MillisecondsLeft(deadline));
    while (MillisecondsLeft(deadline) > 0);
    std::vector<std::string> lines;
    for (std::size_t i = FCursor; i < FLines.size(); ++i) {
      if (FLines[i].starts_with(prefix)) lines.push_back(FLines[i]);
    }
    return lines;
  }

  // Reads what the peer prints for that long.
  void WaitFor(int ms) { LinesAfterCursor("", ms); }

  // Moves the cursor past everything printed so far.
  void SkipAll() {
    ReadFor(0);
    FCursor = FLines.size();
  }

  // SIGKILL, like a crash or a pulled plug: no goodbye reaches the others.
  void Kill() {
    if (FPid <= 0) return;
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

  std::string Transcript() const {
    std::string text;
    for (std::size_t i = 0; i < FLines.size(); ++i) text += "  " + FName + "[" + std::to_string(i) + "] " + FLines[i] + "\n";
    return text;
  }

 private:
  void ReadFor(int waitMs) {
    pollfd output{FFromChild, POLLIN, 0};
    if (poll(&output, 1, waitMs) <= 0) return;
    char buffer[8192];
    const ssize_t length = read(FFromChild, buffer, sizeof buffer);
    if (length <= 0) {
      // The peer is gone; don't spin on its closed pipe.
      if (waitMs > 0) poll(nullptr, 0, std::min(waitMs, 20));
      return;
    }
    FPartial.append(buffer, static_cast<std::size_t>(length));
    for (std::size_t end = FPartial.find('\n'); end != std::string::npos; end = FPartial.find('\n')) {
      FLines.push_back(FPartial.substr(0, end));
      FPartial.erase(0, end + 1);
    }
  }

  std::string FName;
  pid_t FPid = -1;
  int FToChild = -1;
  int FFromChild = -1;
  std::string FPartial;
  std::vector<std::string> FLines;
  std::size_t FCursor = 0;
};

class ReplicationProcessTest : public ::testing::Test {
 protected:
  TGamePeerProcess& Start(const std::string& name, const char* version = nullptr, bool refuseMemberLinks = false,
                          int computerDrivers = 0) {
    FPeers.push_back(std::make_unique<TGamePeerProcess>(
        name, Port, FFolder.File(name + std::to_string(FPeers.size())), version, refuseMemberLinks, computerDrivers));
    TGamePeerProcess& peer = *FPeers.back();
    EXPECT_TRUE(peer.Expect("ready", 20000));
    return peer;
  }

  void Host(TGamePeerProcess& peer) {
    peer.Command("host");
    ASSERT_TRUE(peer.Expect("msg " + peer.Name() + " connected"));
    ASSERT_TRUE(peer.Expect("hosted"));
  }

  // Joins the host at the address typed into the join form, and waits until the host has
  // announced the newcomer to everyone already in.
  void Join(TGamePeerProcess& peer, const std::vector<TGamePeerProcess*>& others) {
    peer.Command("join 127.0.0.1");
    ASSERT_TRUE(peer.Expect("msg " + peer.Name() + " connected", 10000));
    ASSERT_TRUE(peer.Expect("joined"));
    for (TGamePeerProcess* other : others) ASSERT_TRUE(other->Expect("msg " + peer.Name() + " connected"));
  }

  // Asks every peer for its roster until all say the same, with `entries` entries, each bound to
  // a car of its own; the agreed line, or "" when they never did.
  std::string AgreedRoster(const std::vector<TGamePeerProcess*>& peers, std::size_t entries,
                           int timeoutMs = 20000) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::string> lines(peers.size());
    do {
      for (std::size_t i = 0; i < peers.size(); ++i) lines[i] = peers[i]->Ask("roster", "roster");
      const std::string entryList = Field(lines[0], "entries");
      const bool complete = !entryList.empty() &&
                            static_cast<std::size_t>(std::count(entryList.begin(), entryList.end(), ',')) + 1 == entries &&
                            entryList.find(":-1:") == std::string::npos;
      if (complete && std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == lines[0]; })) {
        return lines[0];
      }
      poll(nullptr, 0, 100);
    } while (MillisecondsLeft(deadline) > 0);
    std::string seen;
    for (std::size_t i = 0; i < peers.size(); ++i) seen += "  " + peers[i]->Name() + ": " + lines[i] + "\n";
    ADD_FAILURE() << "the rosters never agreed on " << entries << " entries:\n" << seen;
    return {};
  }

  // The car ids of a roster line, in its order.
  static std::vector<int> RosterCars(const std::string& rosterLine) {
    std::vector<int> cars;
    std::istringstream list(Field(rosterLine, "entries"));
    for (std::string entry; std::getline(list, entry, ',');) {
      const std::size_t colon = entry.find(':');
      cars.push_back(std::stoi(entry.substr(colon + 1)));
    }
    return cars;
  }

  // Each driver drives for a moment; every other peer must see that driver's own car move.
  void ExpectEachDriverSeenMoving(const std::vector<TGamePeerProcess*>& peers,
                                  const std::vector<TGamePeerProcess*>& drivers) {
    for (TGamePeerProcess* driver : drivers) {
      const std::string car = Field(driver->Ask("state", "state"), "local");
      for (TGamePeerProcess* watcher : peers) {
        if (watcher == driver) continue;
        watcher->Command("watch " + car);
        ASSERT_TRUE(watcher->Expect("watching 1")) << driver->Name() << "'s car " << car;
      }
      driver->Command("drive 1");
      for (TGamePeerProcess* watcher : peers) {
        if (watcher == driver) continue;
        EXPECT_TRUE(watcher->Expect("moved id=" + car, 10000)) << watcher->Name() << " watching " << driver->Name();
      }
      ASSERT_TRUE(driver->Expect("drive-end", 10000));
    }
  }

  const uint16_t Port = tests::FreeUdpPort();

 private:
  tests::TTempFolder FFolder;
  // Declared after the folder, so every peer is gone before its folder goes.
  std::vector<std::unique_ptr<TGamePeerProcess>> FPeers;
};

// Slow: about 8 s, most of it the restart's count-down.
TEST_F(ReplicationProcessTest, AHostAndTwoGuestsShareCarsMovesRestartsChatBodiesAndLeaves) {
  TGamePeerProcess& host = Start("Hoster");
  TGamePeerProcess& first = Start("First");
  TGamePeerProcess& second = Start("Second");
  Host(host);
  Join(first, {&host});
  Join(second, {&host, &first});

  // The same cars on every peer, each driving the one the host made for it.
  const std::string hostState = host.Ask("state", "state");
  const std::vector<TCarSeen> hostCars = CarsOf(hostState);
  ASSERT_EQ(hostCars.size(), 3u) << hostState;
  const std::vector<std::string> states = {hostState, first.Ask("state", "state"), second.Ask("state", "state")};
  for (std::size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(SortedIds(states[i]), SortedIds(hostState)) << states[i];
    EXPECT_EQ(Field(states[i], "local"), std::to_string(hostCars[i].Id)) << states[i];
  }

  // Whoever drives, the others see the car move within 200 ms.
  const std::vector<TGamePeerProcess*> peers = {&host, &first, &second};
  for (std::size_t driver = 0; driver < peers.size(); ++driver) {
    const std::string id = std::to_string(hostCars[driver].Id);
    for (std::size_t watcher = 0; watcher < peers.size(); ++watcher) {
      if (watcher == driver) continue;
      peers[watcher]->Command("watch " + id);
      ASSERT_TRUE(peers[watcher]->Expect("watching 1"));
    }
    peers[driver]->Command("drive 0.5");
    std::string start;
    ASSERT_TRUE(peers[driver]->Expect("drive-start", 2000, &start));
    for (std::size_t watcher = 0; watcher < peers.size(); ++watcher) {
      if (watcher == driver) continue;
      std::string moved;
      ASSERT_TRUE(peers[watcher]->Expect("moved id=" + id, 2000, &moved));
      EXPECT_LE(std::stoll(Field(moved, "t")) - std::stoll(Field(start, "t")), 200)
          << peers[watcher]->Name() << " saw " << peers[driver]->Name() << "'s car move late";
    }
  }

  // A restart on the host: the command, the race state it causes, every car, then the
  // count-down second by second and the start.
  for (TGamePeerProcess* guest : {&first, &second}) {
    guest->Command("trace-states on");
    guest->SkipAll();
  }
  host.Command("restart");
  ASSERT_TRUE(host.Expect("msg Game Restart"));
  for (TGamePeerProcess* guest : {&first, &second}) {
    ASSERT_TRUE(guest->Expect("command Restart"));
    ASSERT_TRUE(guest->Expect("msg Game Restart"));
    ASSERT_TRUE(guest->Expect("command RaceEnabled:1"));
    // Right behind it on the host's link: one state of every car, in the host's order.
    for (const TCarSeen& car : hostCars) {
      ASSERT_TRUE(guest->Expect("car-state from=1 car=" + std::to_string(car.Id)));
    }
    for (int second = 6; second >= 1; --second) {
      ASSERT_TRUE(guest->Expect("command CountDown:" + std::to_string(second), 3000));
    }
    ASSERT_TRUE(guest->Expect("command RaceEnabled:2", 3000));
    guest->Command("trace-states off");
  }
  for (TGamePeerProcess* peer : peers) {
    EXPECT_EQ(Field(peer->Ask("state", "state"), "race"), "2") << peer->Name();
  }

  // A chat line shows on every peer, the sender's own screen included.
  first.Command("chat hello all");
  for (TGamePeerProcess* peer : peers) EXPECT_TRUE(peer->Expect("msg First> hello all")) << peer->Name();

  // The second guest's new body: once on every peer, back at the sender too (the host's relay);
  // the first guest hears it twice (from the sender and the host), and the same body again is
  // no change.
  const std::string secondCar = std::to_string(hostCars[2].Id);
  for (TGamePeerProcess* peer : peers) peer->SkipAll();
  ASSERT_EQ(second.Ask("car 2", "car-chosen"), "car-chosen id=" + secondCar + " body=Van");
  ASSERT_TRUE(first.Expect("car-type " + secondCar + " Van"));
  ASSERT_TRUE(host.Expect("car-type " + secondCar + " Van"));
  ASSERT_TRUE(second.Expect("car-type " + secondCar + " Van"));
  EXPECT_EQ(host.LinesAfterCursor("car-type", 500).size(), 0u);
  EXPECT_EQ(first.LinesAfterCursor("car-type").size(), 0u);
  EXPECT_EQ(second.LinesAfterCursor("car-type").size(), 0u);
  const std::string afterBody = second.Ask("state", "state");
  EXPECT_EQ(Field(afterBody, "local"), secondCar) << afterBody;

  // The first guest leaves: its car goes on the others, and the replaced car of the second
  // guest (now last in the list) stays, a Van.
  first.Command("leave");
  ASSERT_TRUE(first.Expect("msg Game ended", 3000));
  for (TGamePeerProcess* peer : {&host, &second}) {
    ASSERT_TRUE(peer->Expect("msg First disconnected", 5000));
    const std::string state = peer->Ask("state", "state");
    const std::vector<TCarSeen> cars = CarsOf(state);
    ASSERT_EQ(cars.size(), 2u) << state;
    EXPECT_EQ(SortedIds(state), (std::vector<int>{hostCars[0].Id, hostCars[2].Id})) << state;
    EXPECT_EQ(cars[1].Body, "Van") << state;
  }
}

TEST_F(ReplicationProcessTest, AGuestOfAnotherVersionIsSentAwayAndItsCarGoes) {
  TGamePeerProcess& host = Start("Hoster");
  TGamePeerProcess& guest = Start("Guest");
  TGamePeerProcess& odd = Start("Odd", "9.9.9.9 ");
  Host(host);
  Join(guest, {&host});
  odd.Command("join 127.0.0.1");
  ASSERT_TRUE(odd.Expect("joined", 10000));

  ASSERT_TRUE(odd.Expect("msg Version mismatch"));
  ASSERT_TRUE(odd.Expect("connection-lost", 3000));
  ASSERT_TRUE(odd.Expect("game-mode 0"));
  const std::string mismatch =
      "msg Versions do NOT Match \\n\\r\\n\\rOdd's Version: 9.9.9.9 \\n\\rYour Version: 0.5.1.17 ";
  // The host asked for the version, so only the host hears the answer.
  ASSERT_TRUE(host.Expect(mismatch));
  for (TGamePeerProcess* peer : {&host, &guest}) {
    ASSERT_TRUE(peer->Expect("msg Odd disconnected", 5000));
    EXPECT_EQ(Field(peer->Ask("state", "state"), "count"), "2") << peer->Name();
  }
  EXPECT_EQ(guest.Transcript().find("Versions do NOT Match"), std::string::npos) << guest.Transcript();
}

// Slow: about 7 s, most of it waiting for the others to notice the host is gone.
TEST_F(ReplicationProcessTest, WhenTheHostDiesTheGuestsPlayOnWithANewHost) {
  TGamePeerProcess& host = Start("Hoster");
  TGamePeerProcess& first = Start("First");
  TGamePeerProcess& second = Start("Second");
  Host(host);
  Join(first, {&host});
  Join(second, {&host, &first});
  const std::vector<TCarSeen> cars = CarsOf(host.Ask("state", "state"));
  ASSERT_EQ(cars.size(), 3u);

  host.Kill();
  for (TGamePeerProcess* guest : {&first, &second}) {
    ASSERT_TRUE(guest->Expect("msg Hoster disconnected", 15000));
    ASSERT_TRUE(guest->Expect("player-deleted 1"));
  }
  ASSERT_TRUE(first.Expect("host-flag 1"));
  for (TGamePeerProcess* guest : {&first, &second}) {
    const std::string state = guest->Ask("state", "state");
    EXPECT_EQ(SortedIds(state), (std::vector<int>{cars[1].Id, cars[2].Id})) << state;
    EXPECT_EQ(Field(state, "race"), "2") << state;
    EXPECT_EQ(Field(state, "open"), "1") << state;
  }
  EXPECT_EQ(Field(second.Ask("state", "state"), "host"), "0");

  // The new host sends every car ten times a second besides its own car's state: about 30
  // states a second reach the other guest from it, where a guest alone would send 10.
  second.Ask("stats", "stats");
  second.WaitFor(1000);
  const std::map<int, int> counts = CountsOf(second.Ask("stats", "stats"));
  ASSERT_TRUE(counts.contains(2));
  EXPECT_GE(counts.at(2), 20);

  // And it runs the race now.
  first.Command("restart");
  ASSERT_TRUE(first.Expect("msg Game Restart"));
  ASSERT_TRUE(second.Expect("command Restart"));
  ASSERT_TRUE(second.Expect("command RaceEnabled:1"));
  ASSERT_TRUE(second.Expect("command CountDown:6"));
  ASSERT_TRUE(second.Expect("command CountDown:5", 3000));
}

// Slow: about 7 s, waiting out a count-down that must not start the guest's race.
TEST_F(ReplicationProcessTest, APauseOnTheHostDuringTheCountDownHoldsTheGuestToo) {
  TGamePeerProcess& host = Start("Hoster");
  TGamePeerProcess& guest = Start("Guest");
  Host(host);
  Join(guest, {&host});
  host.Command("restart");
  ASSERT_TRUE(guest.Expect("command CountDown:5", 5000));
  // F5 starts the race at once, F5 again pauses it.
  host.Command("pause");
  ASSERT_TRUE(guest.Expect("command RaceEnabled:2"));
  host.Command("pause");
  ASSERT_TRUE(guest.Expect("command RaceEnabled:0"));
  ASSERT_TRUE(guest.Expect("msg Game paused"));
  // Longer than what was left of the count-down: the guest stays paused with the host.
  EXPECT_TRUE(guest.LinesAfterCursor("race-state", 6000).empty());
  for (TGamePeerProcess* peer : {&host, &guest}) {
    EXPECT_EQ(Field(peer->Ask("state", "state"), "race"), "0") << peer->Name();
  }
}

TEST_F(ReplicationProcessTest, HostingOnAPortThatIsTakenSaysSo) {
  // Whatever holds the port, the game cannot host there.
  const int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(Port);
  ASSERT_EQ(bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  TGamePeerProcess& peer = Start("Hoster");
  peer.Command("host");
  ASSERT_TRUE(peer.Expect("error Cannot host the session on port " + std::to_string(Port) + ": Address already in use"));
  ASSERT_TRUE(peer.Expect("host-failed"));
  EXPECT_EQ(Field(peer.Ask("state", "state"), "mode"), "0");
  close(holder);
}

// Players who join at the same moment get the ids and cars the host gave them everywhere, and
// each drives the car the others see it drive; every round ends with all of them leaving, so
// ids and leftover cars of earlier rounds are there to be mixed up too.
// Slow: about a minute, ten rounds of four joins, drives and leaves.
TEST_F(ReplicationProcessTest, FourGuestsJoiningAtOnceAgreeOnOneRosterRoundAfterRound) {
  TGamePeerProcess& host = Start("Hoster");
  std::vector<TGamePeerProcess*> guests;
  for (const char* name : {"Anna", "Bert", "Cleo", "Dara"}) guests.push_back(&Start(name));
  Host(host);
  std::vector<TGamePeerProcess*> everyone{&host};
  everyone.insert(everyone.end(), guests.begin(), guests.end());
  std::vector<int> seenCars;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (TGamePeerProcess* guest : guests) guest->Command("join 127.0.0.1");
    for (TGamePeerProcess* guest : guests) {
      std::string answer;
      ASSERT_TRUE(guest->Expect("join", 20000, &answer));
      ASSERT_EQ(answer, "joined") << guest->Transcript();
    }
    const std::string roster = AgreedRoster(everyone, 5);
    ASSERT_FALSE(roster.empty());
    // The host's car first, then one per guest; none of them an id an earlier round had.
    const std::vector<int> cars = RosterCars(roster);
    for (std::size_t i = 1; i < cars.size(); ++i) {
      EXPECT_EQ(std::count(seenCars.begin(), seenCars.end(), cars[i]), 0) << roster;
      seenCars.push_back(cars[i]);
    }
    for (TGamePeerProcess* peer : everyone) {
      const std::string state = peer->Ask("state", "state");
      std::vector<int> sorted = cars;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(SortedIds(state), sorted) << peer->Name() << ": " << state;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectEachDriverSeenMoving(everyone, guests));

    for (TGamePeerProcess* guest : guests) guest->Command("leave");
    for (TGamePeerProcess* guest : guests) ASSERT_TRUE(guest->Expect("connection-lost", 10000));
    ASSERT_FALSE(AgreedRoster({&host}, 1).empty());
  }
}

// A member that answers no other member's link (as behind a firewall that drops their traffic)
// holds nobody up: later players join at once, reach it through the host, and every roster
// agrees.
// Slow: about 15 s.
TEST_F(ReplicationProcessTest, AMemberNobodyCanReachHoldsNoJoinUpAndIsReachedThroughTheHost) {
  TGamePeerProcess& host = Start("Hoster");
  TGamePeerProcess& walled = Start("Walled", nullptr, true);
  TGamePeerProcess& first = Start("First");
  TGamePeerProcess& second = Start("Second");
  Host(host);
  Join(walled, {&host});
  for (TGamePeerProcess* peer : {&first, &second}) {
    const Clock::time_point start = Clock::now();
    peer->Command("join 127.0.0.1");
    std::string answer;
    ASSERT_TRUE(peer->Expect("join", 20000, &answer));
    ASSERT_EQ(answer, "joined") << peer->Transcript();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    RecordProperty(peer->Name() + "_join_ms", static_cast<int>(took));
  }
  const std::vector<TGamePeerProcess*> everyone{&host, &walled, &first, &second};
  ASSERT_FALSE(AgreedRoster(everyone, 4).empty());

  first.Command("chat over-the-wall");
  ASSERT_TRUE(walled.Expect("msg First> over-the-wall", 10000));
  walled.Command("chat back-over-it");
  ASSERT_TRUE(second.Expect("msg Walled> back-over-it", 10000));
  ASSERT_TRUE(first.Expect("msg Walled> back-over-it", 10000));
  ASSERT_NO_FATAL_FAILURE(ExpectEachDriverSeenMoving(everyone, {&walled, &first}));
}

// Leaves and joins in turn, a car the host drives, and the host leaving: ids are never given
// twice, every roster says the same, and the new host takes over the host's car.
// Slow: about 20 s.
TEST_F(ReplicationProcessTest, LeavesJoinsAndAHostChangeKeepOneRosterWithIdsGivenOnce) {
  TGamePeerProcess& host = Start("Hoster");
  TGamePeerProcess& a = Start("Anna");
  TGamePeerProcess& b = Start("Bert");
  TGamePeerProcess& c = Start("Cleo");
  TGamePeerProcess& d = Start("Dara");
  Host(host);
  Join(a, {&host});
  Join(b, {&host, &a});
  ASSERT_EQ(host.Ask("host-car Robo", "host-car"), "host-car id=4");
  ASSERT_FALSE(AgreedRoster({&host, &a, &b}, 4).empty());

  std::vector<int> seenCars = RosterCars(AgreedRoster({&host, &a, &b}, 4));
  a.Command("leave");
  ASSERT_TRUE(a.Expect("connection-lost", 10000));
  Join(c, {&host, &b});
  b.Command("leave");
  ASSERT_TRUE(b.Expect("connection-lost", 10000));
  Join(d, {&host, &c});
  const std::string before = AgreedRoster({&host, &c, &d}, 4);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(Field(before, "entries").substr(0, 2), "1:");
  for (const int car : RosterCars(before)) {
    if (std::find(seenCars.begin(), seenCars.end(), car) == seenCars.end()) seenCars.push_back(car);
  }
  // Hoster, Anna, Bert, Robo, Cleo, Dara: six entries, six cars, none given twice.
  EXPECT_EQ(seenCars.size(), 6u) << before;

  host.Command("leave");
  ASSERT_TRUE(host.Expect("connection-lost", 10000));
  ASSERT_TRUE(c.Expect("host-flag 1", 10000));
  const std::string after = AgreedRoster({&c, &d}, 3);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(Field(after, "host"), "5") << after;
  const std::vector<int> beforeCars = RosterCars(before);
  EXPECT_EQ(c.Ask("driving", "driving"), "driving cars=" + std::to_string(beforeCars[1]));
  EXPECT_EQ(d.Ask("driving", "driving"), "driving cars=");
  ASSERT_NO_FATAL_FAILURE(ExpectEachDriverSeenMoving({&c, &d}, {&c, &d}));
}

// Slow: about 15 s, the count-down and the computer cars driving before and after the host
// leaves.
TEST_F(ReplicationProcessTest, TheHostsComputerDriversRaceOnEveryPeerAndTheNewHostDrivesThemOn) {
  TGamePeerProcess& host = Start("Hoster", nullptr, false, 2);
  TGamePeerProcess& first = Start("First");
  TGamePeerProcess& second = Start("Second");
  Host(host);
  Join(first, {&host});
  Join(second, {&host, &first});

  host.Command("restart");
  ASSERT_TRUE(host.Expect("msg Game Restart"));
  const std::string roster = AgreedRoster({&host, &first, &second}, 5);
  ASSERT_FALSE(roster.empty());
  const std::vector<int> rosterCars = RosterCars(roster);
  std::string kinds;  // P a player, H a host car, in roster order
  for (std::size_t at = roster.find(':'); at != std::string::npos; at = roster.find(':', at + 1)) {
    if (at + 2 <= roster.size() && (roster[at + 1] == 'P' || roster[at + 1] == 'H')) kinds += roster[at + 1];
  }
  EXPECT_EQ(kinds, "PPPHH") << roster;
  const std::string computerCars = std::to_string(rosterCars[3]) + "," + std::to_string(rosterCars[4]);
  EXPECT_EQ(host.Ask("driving", "driving"), "driving cars=" + computerCars);
  // Every peer lists the players' cars and then the computer cars, in one order.
  for (TGamePeerProcess* peer : {&host, &first, &second}) {
    std::vector<int> ids;
    for (const TCarSeen& car : CarsOf(peer->Ask("state", "state"))) ids.push_back(car.Id);
    EXPECT_EQ(ids, rosterCars) << peer->Name();
  }

  // Once the race is on, the guests see the computer cars drive off.
  for (TGamePeerProcess* guest : {&first, &second}) {
    ASSERT_TRUE(guest->Expect("command RaceEnabled:2", 15000)) << guest->Name();
    guest->Command("watch " + std::to_string(rosterCars[3]) + " " + std::to_string(rosterCars[4]));
    ASSERT_TRUE(guest->Expect("watching 2"));
  }
  for (TGamePeerProcess* guest : {&first, &second}) {
    for (const int car : {rosterCars[3], rosterCars[4]}) {
      EXPECT_TRUE(guest->Expect("moved id=" + std::to_string(car), 10000)) << guest->Name();
    }
  }

  // The host leaves: the computer cars stay in the session, and the new host drives them on.
  host.Command("leave");
  ASSERT_TRUE(host.Expect("connection-lost", 10000));
  ASSERT_TRUE(first.Expect("host-flag 1", 10000));
  const std::string after = AgreedRoster({&first, &second}, 4);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(RosterCars(after), (std::vector<int>{rosterCars[1], rosterCars[2], rosterCars[3], rosterCars[4]}));
  EXPECT_EQ(first.Ask("driving", "driving"), "driving cars=" + computerCars);
  EXPECT_EQ(second.Ask("driving", "driving"), "driving cars=");
  // Watched afresh, and again a while later: an undriven car would roll to a stop.
  for (int round = 0; round < 2; ++round) {
    second.Command("watch " + std::to_string(rosterCars[3]) + " " + std::to_string(rosterCars[4]));
    ASSERT_TRUE(second.Expect("watching 2"));
    for (const int car : {rosterCars[3], rosterCars[4]}) {
      EXPECT_TRUE(second.Expect("moved id=" + std::to_string(car), 10000)) << "round " << round;
    }
    second.WaitFor(3000);
  }
  // The one who left took none of the computer cars with it: its own and the two players'.
  EXPECT_EQ(Field(host.Ask("state", "state"), "count"), "3");
}

// The peer that had joined a game hosts the next one: it starts from a world with its own car
// alone, is told which player it is, and the next player to join drives a car of its own that
// both see move. Cars of the earlier session once stood in for the new host's and the joiner's.
// Slow: about 10 s.
TEST_F(ReplicationProcessTest, HostingAfterHavingJoinedStartsCleanAndTheNextJoinerDrivesItsOwnCar) {
  TGamePeerProcess& first = Start("Hoster");
  TGamePeerProcess& second = Start("Guest");
  TGamePeerProcess& late = Start("Late");
  Host(first);
  Join(second, {&first});
  second.Command("leave");
  ASSERT_TRUE(second.Expect("connection-lost", 10000));
  first.Command("leave");
  ASSERT_TRUE(first.Expect("connection-lost", 10000));
  ASSERT_EQ(Field(second.Ask("state", "state"), "count"), "2");

  second.Command("host");
  ASSERT_TRUE(second.Expect("local-player 1 car=1000001"));
  ASSERT_TRUE(second.Expect("hosted"));
  const std::string hosted = second.Ask("state", "state");
  EXPECT_EQ(Field(hosted, "count"), "1") << hosted;
  EXPECT_EQ(Field(hosted, "local"), "1000001") << hosted;

  Join(late, {&second});
  ASSERT_FALSE(AgreedRoster({&second, &late}, 2).empty());
  const std::string hostState = second.Ask("state", "state");
  const std::string lateState = late.Ask("state", "state");
  EXPECT_EQ(Field(hostState, "local"), "1000001") << hostState;
  EXPECT_EQ(Field(lateState, "local"), "1000002") << lateState;
  EXPECT_EQ(SortedIds(hostState), (std::vector<int>{1000001, 1000002})) << hostState;
  EXPECT_EQ(SortedIds(lateState), SortedIds(hostState)) << lateState;
  ASSERT_NO_FATAL_FAILURE(ExpectEachDriverSeenMoving({&second, &late}, {&second, &late}));
}

// A host that ends its game is told so, and the race keys then have no game to act on; a game
// opened within the half second the old session takes to close is not closed with it.
// Slow: about 10 s.
TEST_F(ReplicationProcessTest, AnEndedGameAnswersNoRaceKeysAndDoesNotCloseTheNextOne) {
  TGamePeerProcess& host = Start("Hoster");
  TGamePeerProcess& guest = Start("Guest");
  Host(host);
  Join(guest, {&host});
  host.Command("leave");
  ASSERT_TRUE(host.Expect("msg Game ended", 3000));
  ASSERT_TRUE(host.Expect("connection-lost"));
  EXPECT_EQ(host.Transcript().find("Connection lost"), std::string::npos) << host.Transcript();
  ASSERT_TRUE(guest.Expect("host-flag 1", 10000));

  const std::string before = host.Ask("state", "state");
  host.Command("restart");
  host.Command("pause");
  // F9 would say "Game Restart" at once and count down from there; F5 would pause or start.
  for (const char* shown : {"msg", "race-state", "countdown"}) {
    EXPECT_TRUE(host.LinesAfterCursor(shown, 1500).empty()) << host.Transcript();
  }
  const std::string after = host.Ask("state", "state");
  EXPECT_EQ(Field(after, "race"), Field(before, "race")) << after;
  EXPECT_EQ(Field(after, "countdown"), "0") << after;

  // Host again, end, and host at once; the guest (host of its own session now) ends that and
  // joins at once.
  Host(host);
  host.Command("leave");
  host.Command("host");
  ASSERT_TRUE(host.Expect("hosted"));
  guest.Command("leave");
  guest.Command("join 127.0.0.1");
  ASSERT_TRUE(guest.Expect("joined", 10000));
  host.SkipAll();
  guest.SkipAll();
  host.WaitFor(1500);
  for (TGamePeerProcess* peer : {&host, &guest}) {
    EXPECT_TRUE(peer->LinesAfterCursor("connection-lost").empty()) << peer->Transcript();
    const std::string state = peer->Ask("state", "state");
    EXPECT_EQ(Field(state, "open"), "1") << peer->Name() << ": " << state;
    EXPECT_EQ(Field(state, "mode"), peer == &host ? "3" : "2") << peer->Name() << ": " << state;
  }
}

// The host's race finished and the host went before its automatic restart: the guest that takes
// over starts the next race ten seconds later, for everyone.
// Slow: about 20 s, noticing the host is gone and then the ten seconds.
TEST_F(ReplicationProcessTest, AGuestThatTakesOverAFinishedRaceRestartsItTenSecondsLater) {
  TGamePeerProcess& host = Start("Hoster");
  TGamePeerProcess& first = Start("First");
  TGamePeerProcess& second = Start("Second");
  Host(host);
  Join(first, {&host});
  Join(second, {&host, &first});
  // The old rule: no car here ever finishes, so the field is not waited for.
  for (TGamePeerProcess* peer : {&host, &first, &second}) peer->Command("race-ends after_winner");
  host.Command("finish");
  for (TGamePeerProcess* guest : {&first, &second}) ASSERT_TRUE(guest->Expect("command RaceEnabled:3"));

  host.Kill();
  ASSERT_TRUE(first.Expect("host-flag 1", 15000));
  const auto tookOver = Clock::now();
  ASSERT_TRUE(first.Expect("msg Game Restart", 15000));
  const auto restartedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tookOver);
  EXPECT_GE(restartedAfter.count(), 5000);
  ASSERT_TRUE(second.Expect("command Restart", 5000));
  ASSERT_TRUE(second.Expect("command CountDown:6", 5000));
}

}  // namespace
}  // namespace velmora
