// The game state: every event from every state, and what the game reads from the result.
#include "game/game_session_state.h"

#include <gtest/gtest.h>

#include <string>

#include "net/network_module.h"

namespace velmora {
namespace {

using enum TGameEvent;

// The state an event sequence from no game leads to.
TGameSessionState After(std::initializer_list<TGameEvent> events) {
  TGameSessionState state;
  for (const TGameEvent e : events) state.Apply(e);
  return state;
}

std::string Describe(const TGameSessionState& s) {
  return "kind " + std::to_string(static_cast<int>(s.Kind())) + " runner " +
         std::to_string(static_cast<int>(s.Runner()));
}

TEST(GameSessionStateTest, EveryEventFromEveryState) {
  const TGameSessionState none;
  const TGameSessionState local = After({StartLocal});
  const TGameSessionState hosted = After({StartHosted});
  const TGameSessionState joined = After({StartJoined});
  const TGameSessionState tookOver = After({StartJoined, BecameHost});
  struct Case {
    const char* name;
    TGameSessionState from;
    TGameEvent event;
    TGameSessionState to;
  };
  const Case cases[] = {
      // Starts begin a game whatever was there.
      {"none, local", none, StartLocal, local},
      {"none, host", none, StartHosted, hosted},
      {"none, join", none, StartJoined, joined},
      {"local, host", local, StartHosted, hosted},
      {"hosted, join", hosted, StartJoined, joined},
      {"took over, local", tookOver, StartLocal, local},
      // Only a guest becomes the host; nothing else is made or changed by it.
      {"joined, became host", joined, BecameHost, tookOver},
      {"took over, became host", tookOver, BecameHost, tookOver},
      {"none, became host", none, BecameHost, none},
      {"local, became host", local, BecameHost, local},
      {"hosted, became host", hosted, BecameHost, hosted},
      // The end leaves no game, from anywhere.
      {"local, end", local, End, none},
      {"hosted, end", hosted, End, none},
      {"joined, end", joined, End, none},
      {"took over, end", tookOver, End, none},
      {"none, end", none, End, none},
  };
  for (const Case& c : cases) {
    TGameSessionState state = c.from;
    const bool changed = state.Apply(c.event);
    EXPECT_EQ(state, c.to) << c.name << ": " << Describe(state);
    EXPECT_EQ(changed, c.from != c.to) << c.name;
  }
}

TEST(GameSessionStateTest, WhatTheGameReadsFromEachState) {
  struct Case {
    const char* name;
    TGameSessionState state;
    uint8_t mode;
    bool inGame, networked, runsTheRace, hosts, followsTheHost;
  };
  const Case cases[] = {
      {"no game", After({}), kGameModeNone, false, false, false, false, false},
      {"local", After({StartLocal}), kGameModeLocal, true, false, true, false, false},
      {"hosted", After({StartHosted}), kGameModeHosted, true, true, true, true, false},
      {"joined", After({StartJoined}), kGameModeJoined, true, true, false, false, true},
      // A guest that took over runs the race, and ends the game with the button it joined with.
      {"took over", After({StartJoined, BecameHost}), kGameModeJoined, true, true, true, true, false},
      // A hosted game that ended runs nothing, whatever the session's host flag still says.
      {"hosted, ended", After({StartHosted, End}), kGameModeNone, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.state.GameMode(), c.mode);
    EXPECT_EQ(c.state.InGame(), c.inGame);
    EXPECT_EQ(c.state.Networked(), c.networked);
    EXPECT_EQ(c.state.RunsTheRace(), c.runsTheRace);
    EXPECT_EQ(c.state.HostsNetworkGame(), c.hosts);
    EXPECT_EQ(c.state.FollowsTheHost(), c.followsTheHost);
  }
}

TEST(GameSessionStateTest, EachGameModeIsReachedByItsOwnEvent) {
  for (const uint8_t mode : {kGameModeNone, kGameModeLocal, kGameModeJoined, kGameModeHosted}) {
    EXPECT_EQ(After({StartLocal, EventForGameMode(mode)}).GameMode(), mode) << int{mode};
  }
  EXPECT_EQ(EventForGameMode(7), End);
}

}  // namespace
}  // namespace velmora
