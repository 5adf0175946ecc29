// The roster without sockets: sequences of what a host says, and what each peer then lists,
// who it elects when the host goes, and what adopting a new host's roster changes.

#include "net/session_roster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// "2:Gil,3:Cai:H" (H: a car the host drives)
std::string Listed(const TSessionRoster& roster) {
  std::string text;
  for (const TSessionPlayer& entry : roster.Entries()) {
    text += (text.empty() ? "" : ",") + std::to_string(entry.Id) + ":" + entry.Name +
            (entry.HostDriven ? ":H" : "");
  }
  return text;
}

// One step of a sequence: a player or host car joins (+), leaves (-), or the host goes and
// the roster elects the next one (!).
struct TStep {
  char What;
  TPlayerId Id = 0;
  std::string Name = {};
  bool HostDriven = false;
};

struct TSequenceCase {
  const char* Name;
  std::vector<TStep> Steps;
  std::string Listed;
  TPlayerId Host;
  TPlayerId NextId;
};

class RosterSequenceTest : public testing::TestWithParam<TSequenceCase> {};

TEST_P(RosterSequenceTest, ListsElectsAndNeverGivesAnIdTwice) {
  const TSequenceCase& sequence = GetParam();
  TSessionRoster roster;
  roster.StartHosting(1, "Hana");
  for (const TStep& step : sequence.Steps) {
    switch (step.What) {
      case '+':
        roster.Add(TSessionPlayer{step.Id, step.Name, step.HostDriven});
        break;
      case '-':
        roster.Remove(step.Id);
        break;
      case '!':
        roster.Remove(roster.HostId());
        roster.SetHost(roster.ElectHost());
        break;
    }
  }
  EXPECT_EQ(Listed(roster), sequence.Listed);
  EXPECT_EQ(roster.HostId(), sequence.Host);
  EXPECT_EQ(roster.NextId(), sequence.NextId);
  EXPECT_EQ(roster.IssueId(), sequence.NextId);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RosterSequenceTest,
    testing::Values(
        TSequenceCase{"JoinsListInIdOrderWhateverOrderTheyCome",
                      {{'+', 3, "Cai"}, {'+', 2, "Gil"}},
                      "1:Hana,2:Gil,3:Cai", 1, 4},
        // Ids of players who left are never given again.
        TSequenceCase{"LeavingKeepsTheNextId",
                      {{'+', 2, "Gil"}, {'+', 3, "Cai"}, {'-', 3}, {'-', 2}},
                      "1:Hana", 1, 4},
        TSequenceCase{"TheLowestPlayerTakesOver",
                      {{'+', 2, "Gil"}, {'+', 3, "Cai"}, {'!'}},
                      "2:Gil,3:Cai", 2, 4},
        // A car the host drives has a lower id but is nobody to take over.
        TSequenceCase{"AHostCarIsNeverElected",
                      {{'+', 2, "Robo", true}, {'+', 3, "Gil"}, {'!'}},
                      "2:Robo:H,3:Gil", 3, 4},
        TSequenceCase{"MigrationAfterMigration",
                      {{'+', 2, "Gil"}, {'+', 3, "Cai"}, {'+', 4, "Dov"}, {'!'}, {'-', 3}, {'!'}},
                      "4:Dov", 4, 5},
        TSequenceCase{"NobodyLeftElectsNobody",
                      {{'+', 2, "Robo", true}, {'!'}},
                      "2:Robo:H", 0, 3},
        TSequenceCase{"AnIdListedTwiceIsListedOnce",
                      {{'+', 2, "Gil"}, {'+', 2, "Mallory"}},
                      "1:Hana,2:Gil", 1, 3}),
    [](const testing::TestParamInfo<TSequenceCase>& info) { return std::string(info.param.Name); });

struct TAdoptCase {
  const char* Name;
  std::vector<TSessionPlayer> Here;   // besides the local player 3:Cai
  std::vector<TSessionPlayer> There;  // the new host's roster
  std::vector<TPlayerId> Added;
  std::vector<TPlayerId> Removed;
};

std::vector<TPlayerId> Ids(const std::vector<TSessionPlayer>& entries) {
  std::vector<TPlayerId> ids;
  for (const TSessionPlayer& entry : entries) ids.push_back(entry.Id);
  return ids;
}

TEST(RosterAdoptTest, AdoptingTheNewHostsRosterTakesWhatItLacksAndAddsWhatItHas) {
  const TSessionPlayer gil{2, "Gil", false};
  const TSessionPlayer cai{3, "Cai", false};
  const TSessionPlayer robo{4, "Robo", true};
  const TSessionPlayer ghost{7, "Ghost", false};
  const std::vector<TAdoptCase> cases = {
      {"Agree", {gil, robo}, {gil, cai, robo}, {}, {}},
      // We heard of a joiner the new host never did: a ghost car otherwise.
      {"AGhostGoes", {gil, ghost}, {gil, cai}, {}, {7}},
      // The new host heard of one we missed.
      {"AMissedJoinerComes", {gil}, {gil, cai, ghost}, {7}, {}},
      {"AMissedHostCarComes", {gil}, {gil, cai, robo}, {4}, {}},
      // The same id as another entry is another entry.
      {"ARenamedEntryIsReplaced", {gil, TSessionPlayer{7, "Eve", false}}, {gil, cai, ghost}, {7}, {7}},
      // Even a roster without us leaves our own entry to the caller.
      {"TheLocalEntryNeverGoes", {gil}, {gil}, {}, {}},
  };
  for (const TAdoptCase& c : cases) {
    TSessionRoster roster;
    roster.StartJoined(3, "Cai", 2, 4, c.Here);
    const TSessionRoster::TChange change = roster.Diff(c.There);
    EXPECT_EQ(Ids(change.Added), c.Added) << c.Name;
    EXPECT_EQ(Ids(change.Removed), c.Removed) << c.Name;
  }
}

TEST(RosterAdoptTest, TheNextIdOnlyEverGrows) {
  TSessionRoster roster;
  roster.StartJoined(3, "Cai", 1, 9, {{1, "Hana", false}, {2, "Gil", false}});
  EXPECT_EQ(roster.NextId(), 9u);
  // A new host that knew less cannot take ids back; one that knew more moves us on.
  roster.NoteNextId(4);
  EXPECT_EQ(roster.NextId(), 9u);
  roster.NoteNextId(12);
  EXPECT_EQ(roster.NextId(), 12u);
  roster.Add({20, "Late", false});
  EXPECT_EQ(roster.NextId(), 21u);
}

TEST(RosterAdoptTest, IdsRunOutInsteadOfWrapping) {
  TSessionRoster roster;
  roster.StartHosting(1, "Hana");
  roster.NoteNextId(0x7FFFFFFF);
  EXPECT_EQ(roster.IssueId(), 0x7FFFFFFFu);
  EXPECT_EQ(roster.IssueId(), 0u);
}

}  // namespace
}  // namespace velmora
