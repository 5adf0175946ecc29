// Players whose machines come and go on a lossy network: four to six session processes, each
// losing 30 % of the datagrams it sends, round after round of joins while the host is killed or
// leaves at a random moment (during the joins or after them), or adds a car it drives. After
// every round every peer still in the session lists the same roster (players and host cars),
// names the same host, and no id was ever given to two entries.
//
// The seed is printed; VELMORA_CHURN_SEED repeats a run, VELMORA_CHURN_ROUNDS sets how many,
// VELMORA_CHURN_LOSS the percentage lost (30 unless set), VELMORA_CHURN_FATE one host's fate for
// every round (0 to 3, below), to measure one case.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "net/session_peer_process.h"

namespace velmora::tests {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int MaxPeers = 6;
constexpr int MinPeers = 4;

struct TChurnPeer {
  std::unique_ptr<TPeerProcess> Process;
  std::string Name;
  std::string Port;     // where it listens, once in a session
  bool Joined = false;  // in a session (hosting or joined) and not lost since
  int Generation = 0;   // which session: ids start again in a new one
};

struct TRosterLine {
  bool Open = false;
  std::string HostId;
  std::string Players;
};

// "roster open=1 hostid=2 next=8 players=2:Gil,3:Cai"
TRosterLine ParseRoster(const std::string& line) {
  TRosterLine roster;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    if (word == "open=1") roster.Open = true;
    if (word.starts_with("hostid=")) roster.HostId = word.substr(7);
    if (word.starts_with("players=")) roster.Players = word.substr(8);
  }
  return roster;
}

std::string PortOf(const std::string& line) {
  const std::size_t at = line.find(" port=");
  return at == std::string::npos ? std::string() : line.substr(at + 6);
}

std::string IdOf(const std::string& line) {
  const std::size_t at = line.find(" id=");
  if (at == std::string::npos) return {};
  const std::size_t end = line.find(' ', at + 4);
  return line.substr(at + 4, end - at - 4);
}

class SessionChurnTest : public testing::Test {
protected:
  void SetUp() override {
    // Every peer started from here on loses this much of what it sends.
    const char* loss = std::getenv("VELMORA_CHURN_LOSS");
    setenv("VELMORA_PEER_SEND_LOSS", loss != nullptr ? loss : "30", 1);
    const char* fate = std::getenv("VELMORA_CHURN_FATE");
    FFate = fate != nullptr ? std::atoi(fate) : -1;
    const char* seed = std::getenv("VELMORA_CHURN_SEED");
    FSeed = seed != nullptr ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10))
                            : static_cast<uint32_t>(std::random_device{}());
    FRandom.seed(FSeed);
    const char* rounds = std::getenv("VELMORA_CHURN_ROUNDS");
    FRounds = rounds != nullptr ? std::atoi(rounds) : 6;
    RecordProperty("seed", static_cast<int>(FSeed));
    std::printf("churn seed %u\n", FSeed);
  }

  void TearDown() override { unsetenv("VELMORA_PEER_SEND_LOSS"); }

  TChurnPeer& NewPeer() {
    TChurnPeer peer;
    peer.Name = "P" + std::to_string(++FNamed);
    peer.Process = std::make_unique<TPeerProcess>(peer.Name);
    peer.Generation = FGeneration;
    FPeers.push_back(std::move(peer));
    return FPeers.back();
  }

  int Random(const int from, const int to) {
    return std::uniform_int_distribution<int>(from, to)(FRandom);
  }

  // Ids and the names they were given in this session, from every peer's whole output, the
  // dead ones' too.
  void CheckNoIdGivenTwice() {
    for (const TChurnPeer& peer : FPeers) {
      if (peer.Generation == FGeneration) RecordAddsFrom(peer.Process->Transcript());
    }
    for (const auto& [generation, transcript] : FGone) {
      if (generation == FGeneration) RecordAddsFrom(transcript);
    }
  }

  void RecordAddsFrom(const std::string& transcript) {
    std::istringstream lines(transcript);
    std::string line;
    while (std::getline(lines, line)) {
      const std::size_t at = line.find("] add ");
      if (at == std::string::npos) continue;
      std::istringstream in(line.substr(at + 6));
      std::string id, name;
      in >> id >> name;
      const auto [it, added] = FNames.emplace(id, name);
      EXPECT_EQ(it->second, name) << "id " << id << " given to " << it->second << " and " << name;
    }
  }

  static std::string LastLines(const std::string& text, std::size_t count) {
    std::size_t at = text.size();
    while (count > 0 && at > 0) {
      at = text.rfind('\n', at - 2);
      if (at == std::string::npos) return text;
      --count;
    }
    return text.substr(at + 1);
  }

  void Retire(TChurnPeer& peer) {
    FGone.emplace_back(peer.Generation, peer.Process->Transcript());
    peer.Process->Kill();
    peer.Joined = false;
  }

  void DropRetired() {
    std::erase_if(FPeers, [](const TChurnPeer& peer) { return !peer.Joined; });
  }

  // Asks every peer in a session for its roster until they agree, dropping those that found
  // themselves out. True when they agreed within the time.
  bool Settle(const int round, std::string* agreed) {
    const auto end = Clock::now() + std::chrono::seconds(45);
    std::string last;
    while (Clock::now() < end) {
      std::vector<TRosterLine> rosters;
      std::vector<std::string> ids;
      for (TChurnPeer& peer : FPeers) {
        if (!peer.Joined) continue;
        peer.Process->Command("roster");
        std::string line;
        if (!peer.Process->Expect("roster ", 3000, &line)) {
          Retire(peer);
          continue;
        }
        const TRosterLine roster = ParseRoster(line);
        if (!roster.Open) {
          // A survivor out of the session: counted and shown, so a run says how often it
          // happens and why.
          ++FLostSurvivors;
          std::printf("round %d: %s lost the session:\n%s", round, peer.Name.c_str(),
                      LastLines(peer.Process->Transcript(), 6).c_str());
          Retire(peer);
          continue;
        }
        peer.Process->Command("state");
        std::string state;
        peer.Process->Expect("state ", 3000, &state);
        rosters.push_back(roster);
        ids.push_back(IdOf(state));
      }
      if (rosters.empty()) {
        // Everyone is gone (joins failed while the host died): the next round starts afresh.
        *agreed = "nobody left";
        return true;
      }
      // A peer that lists no other player and hosts only itself was cut off by the loss (its
      // links died for want of acknowledgements) and plays alone; it is counted, not asked to
      // agree with the session it lost.
      const auto players = [](const TRosterLine& roster) {
        std::size_t count = 0;
        std::istringstream entries(roster.Players);
        std::string entry;
        while (std::getline(entries, entry, ',')) count += entry.ends_with(":H") ? 0 : 1;
        return count;
      };
      std::vector<std::size_t> inSession;
      for (std::size_t i = 0; i < rosters.size(); ++i) {
        if (rosters.size() == 1 || players(rosters[i]) > 1) inSession.push_back(i);
      }
      if (inSession.empty()) {
        // Every one of them alone: the session fell apart, as a network this bad may make it.
        FCutOff += rosters.size();
        for (TChurnPeer& peer : FPeers) {
          if (peer.Joined) Retire(peer);
        }
        *agreed = "nobody left (" + std::to_string(rosters.size()) + " cut off, alone)";
        return true;
      }
      bool same = !inSession.empty();
      bool hostAmong = false;
      for (const std::size_t i : inSession) {
        const TRosterLine& first = rosters[inSession[0]];
        same = same && rosters[i].HostId == first.HostId && rosters[i].Players == first.Players;
        hostAmong = hostAmong || ids[i] == first.HostId;
      }
      // Everyone listed as a player is among the peers asked, and the host is one of them.
      if (same && hostAmong && players(rosters[inSession[0]]) == inSession.size()) {
        const std::size_t alone = rosters.size() - inSession.size();
        FCutOff += alone;
        // They play on alone; a new player must not find one of them and start a second
        // session beside this one.
        for (std::size_t i = 0, asked = 0; i < FPeers.size(); ++i) {
          if (!FPeers[i].Joined) continue;
          if (std::find(inSession.begin(), inSession.end(), asked) == inSession.end()) {
            Retire(FPeers[i]);
          }
          ++asked;
        }
        *agreed = "host " + rosters[inSession[0]].HostId + ": " + rosters[inSession[0]].Players +
                  (alone > 0 ? " (" + std::to_string(alone) + " cut off, alone)" : "");
        return true;
      }
      last.clear();
      for (std::size_t i = 0; i < rosters.size(); ++i) {
        last += " [" + ids[i] + "] host " + rosters[i].HostId + ": " + rosters[i].Players;
      }
      for (TChurnPeer& peer : FPeers) {
        if (peer.Joined) peer.Process->Count("", 200);
      }
    }
    ADD_FAILURE() << "round " << round << " (seed " << FSeed << "): no agreement:" << last;
    for (TChurnPeer& peer : FPeers) {
      if (peer.Joined) std::printf("%s", peer.Process->Transcript().c_str());
    }
    return false;
  }

  TChurnPeer* Host() {
    for (TChurnPeer& peer : FPeers) {
      if (!peer.Joined) continue;
      peer.Process->Command("roster");
      std::string roster, state;
      if (!peer.Process->Expect("roster ", 3000, &roster)) continue;
      peer.Process->Command("state");
      if (!peer.Process->Expect("state ", 3000, &state)) continue;
      if (state.find(" host=1 ") != std::string::npos) return &peer;
    }
    return nullptr;
  }

  uint32_t FSeed = 0;
  int FRounds = 6;
  int FFate = -1;  // every round's own draw
  std::size_t FLostSurvivors = 0;
  std::mt19937 FRandom;
  int FNamed = 0;
  std::vector<TChurnPeer> FPeers;
  std::vector<std::pair<int, std::string>> FGone;
  int FGeneration = 0;
  std::map<std::string, std::string> FNames;  // id -> name
  std::size_t FCutOff = 0;
};

TEST_F(SessionChurnTest, SurvivorsAgreeOnRosterCarsAndHostAfterEveryRound) {
  int passed = 0;
  int hostCars = 0;
  for (int round = 1; round <= FRounds; ++round) {
    DropRetired();
    TChurnPeer* host = Host();
    if (host == nullptr) {
      // Everyone is gone: a new session, whose ids start again.
      for (TChurnPeer& peer : FPeers) Retire(peer);
      DropRetired();
      ++FGeneration;
      FNames.clear();
      TChurnPeer& first = NewPeer();
      first.Process->Command("host Tarvokk " + first.Name + " " + std::to_string(FreeUdpPort()));
      std::string opened;
      ASSERT_TRUE(first.Process->Expect("opened ", 5000, &opened));
      first.Port = PortOf(opened);
      first.Joined = true;
      host = &first;
    }
    const std::string hostName = host->Name;
    const std::string hostPort = host->Port;
    // Every round has a joiner; a round that finds the session full (everyone stayed) takes
    // one past MaxPeers rather than asking the distribution for an empty range.
    const int room = MaxPeers - static_cast<int>(FPeers.size());
    const int joiners = std::max(MinPeers - static_cast<int>(FPeers.size()), room >= 1 ? Random(1, room) : 1);
    // 0: killed during the joins, 1: killed after them, 2: leaves after them, 3: stays and adds
    // a car it drives.
    const int drawn = Random(0, 3);
    const int fate = FFate >= 0 && FFate <= 3 ? FFate : drawn;
    std::vector<std::size_t> joining;
    for (int i = 0; i < joiners; ++i) {
      TChurnPeer& peer = NewPeer();
      peer.Process->Command("hostname 127.0.0.1");
      peer.Process->Command("find " + hostPort + " 3000");
      peer.Process->Command("join Tarvokk " + peer.Name);
      joining.push_back(FPeers.size() - 1);
    }
    const auto hostPeer = [&]() -> TChurnPeer* {
      for (TChurnPeer& peer : FPeers) {
        if (peer.Name == hostName) return &peer;
      }
      return nullptr;
    };
    if (fate == 0) {
      FPeers[joining[0]].Process->Count("", Random(0, 600));
      Retire(*hostPeer());
    }
    for (const std::size_t index : joining) {
      TChurnPeer& peer = FPeers[index];
      std::string joined;
      // A search lost on this network is tried again, as a player would; a join that still
      // fails is a player who gives up.
      const auto end = Clock::now() + std::chrono::seconds(20);
      for (std::size_t tries = 1; Clock::now() < end && peer.Process->Count("joined ") == 0;) {
        const std::size_t errors = peer.Process->Count("error ");
        if (errors >= tries) {
          if (tries == 3) break;
          ++tries;
          peer.Process->Command("find " + hostPort + " 3000");
          peer.Process->Command("join Tarvokk " + peer.Name);
        }
        peer.Process->Count("", 100);
      }
      if (peer.Process->Expect("joined ", 0, &joined)) {
        peer.Port = PortOf(joined);
        peer.Joined = true;
      } else {
        std::string why;
        while (peer.Process->Expect("error ", 0, &why)) {
        }
        std::printf("round %d: %s did not get in: %s\n", round, peer.Name.c_str(),
                    why.empty() ? "no session found" : why.c_str());
        Retire(peer);
      }
    }
    if (TChurnPeer* stillHost = hostPeer(); stillHost != nullptr && stillHost->Joined) {
      if (fate == 1) {
        Retire(*stillHost);
      } else if (fate == 2) {
        stillHost->Process->Command("close");
        stillHost->Process->Expect("close", 3000);
        Retire(*stillHost);
      } else if (fate == 3) {
        stillHost->Process->Command("hostcar R" + std::to_string(++hostCars));
      }
    }
    std::string agreed;
    if (Settle(round, &agreed)) {
      ++passed;
      std::printf("round %d (fate %d): %s\n", round, fate, agreed.c_str());
    }
    CheckNoIdGivenTwice();
  }
  RecordProperty("rounds_passed", passed);
  std::printf("churn rounds passed: %d of %d; peers cut off and left alone: %zu; survivors that "
              "lost the session: %zu\n", passed, FRounds, FCutOff, FLostSurvivors);
  RecordProperty("survivors_lost", static_cast<int>(FLostSurvivors));
  EXPECT_EQ(passed, FRounds);
}

}  // namespace
}  // namespace velmora::tests
