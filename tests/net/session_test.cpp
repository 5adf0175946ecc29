// The session as one process sees it: providers, hosting, state, sending limits and closing.
// Sessions between processes are in session_lan_test.cpp.

#include "net/session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/clock.h"
#include "net/session_peer_process.h"

namespace velmora {
namespace {

using tests::FreeUdpPort;

// One OnMessage call, kept for checking later. Text is a copy of the bytes, so it does not depend
// on the buffer after the callback returns.
struct TReceived {
  TPlayerId From = 0;
  std::string Text;
};

// Holds one session in this process and records what its callbacks report. The constructor only
// sets fields, so each test decides when to select a provider and open.
class SessionTest : public testing::Test {
protected:
  SessionTest() {
    // Set before any provider is selected, because selecting is the moment the session takes the
    // port.
    FSession.TcpIpPort = FreeUdpPort();
    // Nothing in these tests may reach beyond this machine.
    FSession.BroadcastAddress = "127.0.0.1";
    // The string is built from pointer and size, so a message needs no terminating zero and may
    // contain zero bytes.
    FSession.OnMessage = [this](TPlayerId from, const uint8_t* data, std::size_t size) {
      FReceived.push_back(TReceived{from, std::string(reinterpret_cast<const char*>(data), size)});
    };
    FSession.OnClose = [this] { ++FCloseCount; };
  }

  // Selecting has to come first, since Open throws without a provider. It can be called again
  // after Close to host anew.
  void Host() {
    FSession.SelectProvider(TSession::ProviderName);
    FSession.Open("Tarvokk", "Hana");
  }

  TSession FSession;
  std::vector<TReceived> FReceived;
  // A count rather than a flag, so a second Close that reported again would show.
  int FCloseCount = 0;
};

TEST_F(SessionTest, OffersExactlyTheOneTcpIpProvider) {
  EXPECT_EQ(FSession.Providers(),
            std::vector<std::string>{"Internet TCP/IP Connection For DirectPlay"});
  EXPECT_THROW(FSession.SelectProvider("IPX Connection For DirectPlay"), std::runtime_error);
  // Switching TCP/IP off makes even the listed provider unselectable.
  FSession.TcpIpEnabled = false;
  EXPECT_THROW(FSession.SelectProvider(TSession::ProviderName), std::runtime_error);
  // Nothing was selected, so there is nothing to host on.
  EXPECT_THROW(FSession.Open("Tarvokk", "Hana"), std::runtime_error);
  EXPECT_FALSE(FSession.IsOpen());
}

TEST_F(SessionTest, SelectingTheProviderTakesThePortAsItIsThen) {
  const uint16_t selected = FSession.TcpIpPort;
  FSession.SelectProvider(TSession::ProviderName);
  // The setting changes between selecting and opening. LocalPort must still give the first port,
  // which shows that Open does not read the setting again.
  FSession.TcpIpPort = FreeUdpPort();
  FSession.Open("Tarvokk", "Hana");
  EXPECT_EQ(FSession.LocalPort(), selected);
}

TEST_F(SessionTest, PortZeroMeansTheDefaultPort) {
  FSession.TcpIpPort = 0;
  FSession.SelectProvider(TSession::ProviderName);
  // Another program may hold the port; then the error names it, which shows the same thing.
  try {
    FSession.Open("Tarvokk", "Hana");
    EXPECT_EQ(FSession.LocalPort(), 6331);
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("port 6331"), std::string::npos) << error.what();
  }
}

TEST_F(SessionTest, HostingListsTheLocalPlayerBeforeOpenReturns) {
  std::vector<std::string> added;
  // Records the session's state at the moment of the call. " open" and " host" are added only if
  // already true, so the expected text proves that both hold inside the callback.
  FSession.OnAddPlayer = [&](TPlayerId id, const std::string& name) {
    added.push_back(std::to_string(id) + ":" + name + (FSession.IsOpen() ? " open" : "") +
                    (FSession.IsHost() ? " host" : ""));
  };
  Host();
  EXPECT_EQ(added, std::vector<std::string>{"1:Hana open host"});
  EXPECT_TRUE(FSession.IsOpen());
  EXPECT_TRUE(FSession.IsHost());
  EXPECT_EQ(FSession.LocalPlayerId(), 1u);
  EXPECT_EQ(FSession.PlayerCount(), 1u);
  EXPECT_EQ(FSession.Players(), (std::vector<TSessionPlayer>{{1, "Hana"}}));
  EXPECT_EQ(FSession.SessionName(), "Tarvokk");
}

TEST_F(SessionTest, MessageToOneselfArrivesInsideSend) {
  Host();
  // Service has not run yet when the message is checked, so delivery must have happened within
  // Send.
  ASSERT_TRUE(FSession.Send(FSession.LocalPlayerId(), "boost", 5));
  ASSERT_EQ(FReceived.size(), 1u);
  EXPECT_EQ(FReceived[0].From, 1u);
  EXPECT_EQ(FReceived[0].Text, "boost");
  // "Everyone else" does not include oneself.
  EXPECT_TRUE(FSession.Send(TSession::AllPlayers, "boost", 5));
  // Gives a wrongly queued copy the chance to arrive before the count is checked again.
  FSession.Service();
  EXPECT_EQ(FReceived.size(), 1u);
}

TEST_F(SessionTest, MessagesOutsideTheSizeLimitsAreRefused) {
  Host();
  // One byte longer than the limit, so even the oversized case points at real data for its whole
  // length.
  const std::string big(TSession::MaxMessageSize + 1, 'x');
  struct TCase {
    std::size_t Size;
    bool Accepted;
  };
  // Both ends of the accepted range are tested with their neighbours: 3 is refused and 4 accepted,
  // MaxMessageSize is accepted and one more refused.
  for (const TCase c : {TCase{0, false}, TCase{1, false}, TCase{3, false}, TCase{4, true},
                        TCase{TSession::MaxMessageSize, true},
                        TCase{TSession::MaxMessageSize + 1, false}}) {
    FReceived.clear();
    EXPECT_EQ(FSession.Send(FSession.LocalPlayerId(), big.data(), c.Size), c.Accepted) << c.Size;
    EXPECT_EQ(FReceived.size(), c.Accepted ? 1u : 0u) << c.Size;
  }
  // A size of 8 is within the limits, so the refusal is due to the null pointer.
  EXPECT_FALSE(FSession.Send(FSession.LocalPlayerId(), nullptr, 8));
}

TEST_F(SessionTest, CloseEmptiesTheSessionAndKeepsTheHostFlag) {
  FSession.Close();
  EXPECT_EQ(FCloseCount, 0) << "a session that was never open does not close";
  Host();
  FSession.Close();
  EXPECT_EQ(FCloseCount, 1);
  EXPECT_FALSE(FSession.IsOpen());
  EXPECT_TRUE(FSession.IsHost());
  EXPECT_EQ(FSession.PlayerCount(), 0u);
  // "late" has 4 bytes, the smallest accepted size, so it is refused because the session is closed
  // and not for its length.
  EXPECT_FALSE(FSession.Send(1, "late", 4));
  FSession.Close();
  EXPECT_EQ(FCloseCount, 1);
  // The port is free again, so the game can host anew.
  Host();
  EXPECT_TRUE(FSession.IsOpen());
}

TEST_F(SessionTest, RefusesNamesAndIdsPeersCouldNotRead) {
  // Selected once up front, so that no throw below can come from a missing provider.
  FSession.SelectProvider(TSession::ProviderName);
  struct TCase {
    const char* Session;
    std::string Player;
    const char* ApplicationId;
  };
  // Each row spoils one of the three values and keeps the other two good, so the throw can be
  // traced to that value.
  for (const TCase& c : {TCase{"", "Hana", TSession::DefaultApplicationId},
                         TCase{"Tarvokk", "", TSession::DefaultApplicationId},
                         TCase{"Tarvokk", std::string(65, 'x'), TSession::DefaultApplicationId},
                         TCase{"Tar\tvokk", "Hana", TSession::DefaultApplicationId},
                         TCase{"Tarvokk", "Hana", "velmora"}}) {
    FSession.ApplicationId = c.ApplicationId;
    EXPECT_THROW(FSession.Open(c.Session, c.Player), std::runtime_error)
        << c.Session << "/" << c.Player << "/" << c.ApplicationId;
    EXPECT_FALSE(FSession.IsOpen());
  }
}

TEST_F(SessionTest, JoiningASessionNobodyFoundFails) {
  FSession.TcpIpHostName = "127.0.0.1";
  FSession.SelectProvider(TSession::ProviderName);
  // Nobody listens on the port, so the search ends empty after its wait.
  EXPECT_TRUE(FSession.FindSessions(100).empty());
  try {
    FSession.Join("Tarvokk", "Gil");
    // Records the failure without throwing, so the check after the try block still runs.
    ADD_FAILURE() << "joined a session that was not found";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "No session named \"Tarvokk\" was found");
  }
  EXPECT_FALSE(FSession.IsOpen());
}

TEST_F(SessionTest, SearchEndsWhenItsClockSaysSo) {
  // A clock that jumps at every reading: the search must end by its clock, not by luck.
  class TJumpingClock final : public IClock {
  public:
    // Every reading moves the time on by 400 ms, so the search makes progress without real
    // waiting. FTicks is mutable because this method is const.
    uint32_t TickCount() const override { return FTicks += 400; }
    double Seconds() const override { return FTicks / 1000.0; }
    mutable uint32_t FTicks = 0;
  } clock;
  // A session of its own, because the fixture's session was built without this clock.
  TSession session(clock);
  session.TcpIpPort = FreeUdpPort();
  session.BroadcastAddress = "127.0.0.1";
  session.SelectProvider(TSession::ProviderName);
  EXPECT_TRUE(session.FindSessions(1000).empty());
  // If the first reading, 400, is the start, a search of 1000 ms ends at 1400, which the fourth
  // reading, 1600, has passed. The bound of 2000 leaves room for one more.
  EXPECT_LE(clock.FTicks, 2000u);
}

TEST_F(SessionTest, AnUnreadableBroadcastAddressIsAnError) {
  FSession.BroadcastAddress = "everyone";
  // Selecting accepts the bad address; the error comes only when a search needs it.
  FSession.SelectProvider(TSession::ProviderName);
  EXPECT_THROW(FSession.FindSessions(100), std::runtime_error);
}

}  // namespace
}  // namespace velmora
