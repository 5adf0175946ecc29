// The messages peers exchange: what a well-behaved peer sends comes back whole, and anything a
// broken or hostile one could send instead is turned away before it is believed.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/lan_discovery_protocol.h"
#include "net/session_guid.h"
#include "net/session_protocol.h"

namespace velmora {
namespace {

using TBytes = std::vector<uint8_t>;

const TGuid GameId = *ParseGuid("{00000000-0000-0000-0000-000000000000}");
// Both ids are parsed during static initialisation and dereferenced without a check, so the text
// must stay in the braced form that ParseGuid reads.
const TGuid SessionId = *ParseGuid("{6B29FC40-CA47-1067-B31D-00DD010662DA}");

// Sixteen different bytes, so a token that comes back shifted, swapped or cut short no longer
// compares equal.
const TLinkToken SomeToken = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A welcome that must decode as it stands: the receiver is 4 and is not among the players, the
// host 1 is among them, and no id occurs twice. BadMessages breaks these rules one at a time, so
// changing an id here can turn a bad case into a valid message.
TWelcomeMessage SampleWelcome() {
  return TWelcomeMessage{SessionId, 4, 1, 5,
                         {TWelcomeEntry{1, 0, 0, "Hana", {}},
                          TWelcomeEntry{2, 0x0100007F, 50000, "Gil", SomeToken},
                          TWelcomeEntry{3, 0x0202A8C0, 6331, "Cai", SomeToken}}};
}

// A valid roster sitting right at its limits: ids ascend, host 2 is a player, entry 3 is a car,
// and the next id 9 is just one above the highest entry, 8.
TRosterMessage SampleRoster() {
  return TRosterMessage{2, 9, {{2, "Gil", false}, {3, "Robo", true}, {8, "Eda", false}}};
}

// Each encoding with a decoder that only says whether it accepts the bytes.
struct TCodecCase {
  const char* Name;
  TBytes Encoded;
  // True when the decoder returned a value; the value itself is dropped.
  std::function<bool(const TBytes&)> Accepts;
};

// Wraps a decoder so that decoders with different result types fit into one table. The decoder is
// captured by copy, so the returned function may outlive this call.
template <class Decode>
std::function<bool(const TBytes&)> Accepting(Decode decode) {
  return [decode](const TBytes& bytes) { return decode(bytes.data(), bytes.size()).has_value(); };
}

// One valid message per kind, shared by the cut, extension and wrong-kind tests. A new message
// kind gets those checks by being added here.
std::vector<TCodecCase> AllMessages() {
  return {
      {"Hello", EncodeHello({SessionProtocolVersion, GameId, "Hana"}), Accepting(DecodeHello)},
      {"Welcome", EncodeWelcome(SampleWelcome()), Accepting(DecodeWelcome)},
      {"Refuse", EncodeRefuse({TRefuseReason::WrongApplication}), Accepting(DecodeRefuse)},
      {"MeshHello", EncodeMeshHello({SessionProtocolVersion, SessionId, 7, "Dov", SomeToken}),
       Accepting(DecodeMeshHello)},
      {"MeshAck", EncodeMeshAck({3}), Accepting(DecodeMeshAck)},
      {"PlayerJoined", EncodePlayerJoined({9, "Eda", SomeToken}), Accepting(DecodePlayerJoined)},
      {"PlayerLeft", EncodePlayerLeft({9}), Accepting(DecodePlayerLeft)},
      {"HostCarAdded", EncodeHostCarAdded({12, "Robo", {}}), Accepting(DecodeHostCarAdded)},
      {"Roster", EncodeRoster(SampleRoster()), Accepting(DecodeRoster)},
      {"RosterAck", EncodeRosterAck({9, true}), Accepting(DecodeRosterAck)},
      {"DiscoveryQuery", EncodeDiscoveryQuery({GameId, 0xDEADBEEF}),
       Accepting(DecodeDiscoveryQuery)},
      {"DiscoveryAnswer", EncodeDiscoveryAnswer({GameId, 0xDEADBEEF, 3, "Tarvokk"}),
       Accepting(DecodeDiscoveryAnswer)},
  };
}

// Comparing the decoder's optional with a plain message fails both when the message is refused and
// when a field differs.
TEST(SessionProtocolTest, MessagesComeBackAsTheyWereSent) {
  const THelloMessage hello{SessionProtocolVersion, GameId, "Hana"};
  const auto helloBytes = EncodeHello(hello);
  EXPECT_EQ(DecodeHello(helloBytes.data(), helloBytes.size()), hello);

  const TWelcomeMessage welcome = SampleWelcome();
  const auto welcomeBytes = EncodeWelcome(welcome);
  EXPECT_EQ(DecodeWelcome(welcomeBytes.data(), welcomeBytes.size()), welcome);

  const TMeshHelloMessage meshHello{SessionProtocolVersion, SessionId, 7, "Dov", SomeToken};
  const auto meshBytes = EncodeMeshHello(meshHello);
  EXPECT_EQ(DecodeMeshHello(meshBytes.data(), meshBytes.size()), meshHello);

  // The reasons are listed by hand, so a new one is covered here once it is added to the list.
  for (const TRefuseReason reason : {TRefuseReason::WrongApplication, TRefuseReason::WrongVersion,
                                     TRefuseReason::NotHost, TRefuseReason::Full,
                                     TRefuseReason::Busy, TRefuseReason::AddressFull}) {
    const auto bytes = EncodeRefuse({reason});
    EXPECT_EQ(DecodeRefuse(bytes.data(), bytes.size()), TRefuseMessage{reason});
  }

  // Both fields at their upper bound: the highest id that fits in 31 bits and the longest name.
  // One step beyond either, BadMessages expects a refusal.
  const TPlayerJoinedMessage joined{0x7FFFFFFF, std::string(MaxNameSize, 'x'), SomeToken};
  const auto joinedBytes = EncodePlayerJoined(joined);
  EXPECT_EQ(DecodePlayerJoined(joinedBytes.data(), joinedBytes.size()), joined);

  const TRosterMessage roster = SampleRoster();
  const auto rosterBytes = EncodeRoster(roster);
  EXPECT_EQ(DecodeRoster(rosterBytes.data(), rosterBytes.size()), roster);

  const TDiscoveryAnswer answer{GameId, 0xDEADBEEF, 3, "Tarvokk"};
  const auto answerBytes = EncodeDiscoveryAnswer(answer);
  EXPECT_EQ(DecodeDiscoveryAnswer(answerBytes.data(), answerBytes.size()), answer);
}

TEST(SessionProtocolTest, EveryCutOrExtendedMessageIsRefused) {
  for (const TCodecCase& c : AllMessages()) {
    SCOPED_TRACE(c.Name);
    // Without this check a decoder that refuses everything would pass the rest of the loop.
    ASSERT_TRUE(c.Accepts(c.Encoded));
    // Starts at length 0, where the vector's data pointer may be null, so a decoder must look at
    // the size before it reads.
    for (std::size_t length = 0; length < c.Encoded.size(); ++length) {
      EXPECT_FALSE(c.Accepts(TBytes(c.Encoded.begin(), c.Encoded.begin() + length)))
          << "accepted the first " << length << " bytes";
    }
    TBytes longer = c.Encoded;
    // One spare byte is enough: a decoder has to use up its input exactly, not just find its
    // fields at the front.
    longer.push_back(0);
    EXPECT_FALSE(c.Accepts(longer));
  }
}

TEST(SessionProtocolTest, AMessageOfAnotherKindIsRefused) {
  const auto messages = AllMessages();
  for (const TCodecCase& decoder : messages) {
    for (const TCodecCase& message : messages) {
      // Compares addresses to skip a message's own decoder. Both loops must therefore go over the
      // same vector by reference; with copies no pair would be skipped and the matching decoder
      // would accept.
      if (&decoder != &message) {
        EXPECT_FALSE(decoder.Accepts(message.Encoded))
            << decoder.Name << " accepted a " << message.Name;
      }
    }
  }
}

// Messages that are whole but say something no honest peer would.
struct TBadMessage {
  const char* Name;
  TBytes Bytes;
  // The decoder for the message's own kind, so the refusal comes from the content and not from a
  // mismatched kind.
  std::function<bool(const TBytes&)> Accepts;
};

// Works on its own copy. An offset beyond the end throws from at() instead of writing outside the
// message.
TBytes Edited(TBytes bytes, const std::size_t at, const uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// Builds the name part by hand, so the decoder sees exactly these bytes whatever they are. The
// encoded "x" ends in a length byte and one character; those two bytes are removed and replaced.
// The length is a single byte, so a name over 255 bytes would wrap.
TBytes HelloNamed(const std::string& name) {
  TBytes bytes = EncodeHello({SessionProtocolVersion, GameId, "x"});
  bytes.resize(bytes.size() - 2);
  bytes.push_back(static_cast<uint8_t>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  return bytes;
}

// Edits the fields before encoding, so counts and lengths still match the content and just the
// meaning is wrong.
TWelcomeMessage WelcomeWith(const std::function<void(TWelcomeMessage&)>& edit) {
  TWelcomeMessage welcome = SampleWelcome();
  edit(welcome);
  return welcome;
}

// The Welcome's player count sits after kind, session id and three ids.
constexpr std::size_t WelcomeCountAt = 1 + 16 + 4 + 4 + 4;

TRosterMessage RosterWith(const std::function<void(TRosterMessage&)>& edit) {
  TRosterMessage roster = SampleRoster();
  edit(roster);
  return roster;
}

std::vector<TBadMessage> BadMessages() {
  const auto roster = Accepting(DecodeRoster);
  const auto hello = Accepting(DecodeHello);
  const auto welcome = Accepting(DecodeWelcome);
  const auto joined = Accepting(DecodePlayerJoined);
  // Offsets follow the wire layout. In a Hello, 1 + 1 + 16 = 18 is the name's length byte: it
  // claims 60 where four bytes follow. The Welcome's count takes two bytes, 29 and 30, and the
  // zero case clears both. In the roster, 15 is the first entry's flag, after kind, two ids, the
  // count and the entry's id. The name with a NUL passes its size of 5, since the string would
  // otherwise end at "Ha", a valid name.
  return {
      {"EmptyName", HelloNamed(""), hello},
      {"NameOverLimit", HelloNamed(std::string(MaxNameSize + 1, 'x')), hello},
      {"NameWithLineBreak", HelloNamed("Ha\nna"), hello},
      {"NameWithNul", HelloNamed(std::string("Ha\0na", 5)), hello},
      {"NameLongerThanPacket", Edited(EncodeHello({SessionProtocolVersion, GameId, "Hana"}),
                                      1 + 1 + 16, 60),
       hello},
      {"PlayerIdZero", EncodePlayerJoined({0, "Eda", {}}), joined},
      {"PlayerIdOver31Bits", EncodePlayerJoined({0x80000000u, "Eda", {}}), joined},
      {"WelcomeCountBeyondBytes", Edited(EncodeWelcome(SampleWelcome()), WelcomeCountAt + 1, 200),
       welcome},
      {"WelcomeCountHuge", Edited(EncodeWelcome(SampleWelcome()), WelcomeCountAt, 0xFF), welcome},
      {"WelcomeCountZero",
       Edited(Edited(EncodeWelcome(SampleWelcome()), WelcomeCountAt, 0), WelcomeCountAt + 1, 0),
       welcome},
      {"WelcomeDuplicateIds",
       EncodeWelcome(WelcomeWith([](TWelcomeMessage& w) { w.Players[2].Id = 2; })), welcome},
      {"WelcomeWithoutHost",
       EncodeWelcome(WelcomeWith([](TWelcomeMessage& w) { w.HostId = 8; })), welcome},
      {"WelcomeListsReceiver",
       EncodeWelcome(WelcomeWith([](TWelcomeMessage& w) { w.YourId = 3; })), welcome},
      // A roster must name a host that is a player, and an id above every entry's: a member
      // adopting it would otherwise have nobody to follow, or give an id again.
      {"RosterHostNotListed", EncodeRoster(RosterWith([](TRosterMessage& r) { r.HostId = 4; })),
       roster},
      {"RosterHostIsACar", EncodeRoster(RosterWith([](TRosterMessage& r) { r.HostId = 3; })),
       roster},
      {"RosterNextIdNotAbove",
       EncodeRoster(RosterWith([](TRosterMessage& r) { r.NextId = 8; })), roster},
      {"RosterOutOfOrder",
       EncodeRoster(RosterWith([](TRosterMessage& r) { std::swap(r.Entries[0], r.Entries[1]); })),
       roster},
      {"RosterUnknownFlag", Edited(EncodeRoster(SampleRoster()), 1 + 4 + 4 + 2 + 4, 2), roster},
      {"RefuseUnknownReason", TBytes{static_cast<uint8_t>(TSessionMessageKind::Refuse), 99},
       Accepting(DecodeRefuse)},
      {"QueryOtherVersion", Edited(EncodeDiscoveryQuery({GameId, 1}), 4, 2),
       Accepting(DecodeDiscoveryQuery)},
      {"AnswerOtherVersion", Edited(EncodeDiscoveryAnswer({GameId, 1, 1, "Tarvokk"}), 4, 2),
       Accepting(DecodeDiscoveryAnswer)},
  };
}

TEST(SessionProtocolTest, WholeButImpossibleMessagesAreRefused) {
  for (const TBadMessage& bad : BadMessages()) {
    EXPECT_FALSE(bad.Accepts(bad.Bytes)) << bad.Name;
  }
}

TEST(SessionProtocolTest, OnlyKnownKindsArePeeked) {
  // No bytes means no kind, and the null pointer must not be read.
  EXPECT_FALSE(PeekMessageKind(nullptr, 0));
  for (const uint8_t kind : {0, 13, 0x56, 255}) {
    EXPECT_FALSE(PeekMessageKind(&kind, 1)) << int{kind};
  }
  // The literal pins the number used on the wire: renumbering the enum would fail here.
  const uint8_t application = 8;
  EXPECT_EQ(PeekMessageKind(&application, 1), TSessionMessageKind::Application);
}

// A relay carries one game message to its end: not less than the smallest, not more than the
// largest.
TEST(SessionProtocolTest, RelaysCarryOneGameMessageOfAllowedSize) {
  const TRelayMessage relay{7, TBytes(MaxApplicationMessageSize, 0xAB)};
  const TBytes bytes = EncodeRelay(relay);
  EXPECT_EQ(DecodeRelay(bytes.data(), bytes.size()), relay);
  // Each refused case breaks one rule and keeps the other value valid, so "no player" has an
  // allowed payload size and the size cases have a proper id.
  const struct {
    const char* Name;
    std::size_t Payload;
    uint32_t Id;
    bool Accepted;
  } cases[] = {
      {"smallest", MinRelayPayloadSize, 7, true},
      {"too short", MinRelayPayloadSize - 1, 7, false},
      {"too long", MaxApplicationMessageSize + 1, 7, false},
      {"no player", MinRelayPayloadSize, 0, false},
  };
  for (const auto& c : cases) {
    const TBytes encoded = EncodeRelay({c.Id, TBytes(c.Payload, 1)});
    EXPECT_EQ(DecodeRelay(encoded.data(), encoded.size()).has_value(), c.Accepted) << c.Name;
  }
}

TEST(SessionProtocolTest, DiscoveryQueriesAreAsLongAsAnyAnswer) {
  // Otherwise a forged sender address would let anyone make a host send more than they did.
  const auto query = EncodeDiscoveryQuery({GameId, 1});
  // The name is the part that varies in length, so the longest name gives the longest answer.
  const auto answer = EncodeDiscoveryAnswer({GameId, 1, 0xFFFFFFFF, std::string(MaxNameSize, 'x')});
  EXPECT_EQ(query.size(), DiscoveryQuerySize);
  EXPECT_GE(query.size(), answer.size());
  // Four bytes are enough to recognise a query, but this is no full check: DecodeDiscoveryQuery
  // refuses the same four bytes on their own.
  EXPECT_TRUE(IsDiscoveryQuery(query.data(), 4));
  EXPECT_FALSE(IsDiscoveryQuery(answer.data(), answer.size()));
}

TEST(SessionGuidTest, ReadsTheRegistryFormOnly) {
  const auto guid = ParseGuid("{6b29fc40-CA47-1067-b31d-00dd010662da}");
  ASSERT_TRUE(guid);
  // The bytes follow the order of the text. A GUID structure in little-endian memory would start
  // with 0x40 instead.
  EXPECT_EQ(guid->Bytes[0], 0x6B);
  EXPECT_EQ(guid->Bytes[15], 0xDA);
  // Input in mixed case is accepted, but the output is upper case, so comparing formatted text
  // with what was typed can fail for equal ids.
  EXPECT_EQ(FormatGuid(*guid), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  // Apart from the empty text, each entry is one slip away from the valid form: no braces, a digit
  // too few or too many, a digit in place of a hyphen, a letter that is not hexadecimal, round
  // brackets.
  for (const char* bad : {"", "6B29FC40-CA47-1067-B31D-00DD010662DA",
                          "{6B29FC40-CA47-1067-B31D-00DD010662D}",
                          "{6B29FC40-CA47-1067-B31D-00DD010662DAA}",
                          "{6B29FC40ECA47-1067-B31D-00DD010662DA}",
                          "{6B29FC40-CA47-1067-B31D-00DD010662DG}",
                          "(6B29FC40-CA47-1067-B31D-00DD010662DA)"}) {
    EXPECT_FALSE(ParseGuid(bad)) << bad;
  }
}

// Control characters become spaces, the ends are trimmed, and a name with nothing left becomes
// "Player". Trimming must also follow the cut to MaxNameSize: with MaxNameSize - 1 letters and "
// y", the cut leaves a space at the end that has to go. The limit counts bytes, so after
// MaxNameSize - 2 letters a two-byte character still fits, while a three-byte one is dropped
// whole.
TEST(PlayerNameTest, TypedNamesBecomeNamesTheSessionAccepts) {
  const struct {
    std::string Typed;
    std::string Expected;
  } cases[] = {
      {"Hana", "Hana"},
      {"Ha\tna", "Ha na"},
      {"  Gil \r\n", "Gil"},
      {"\x7F\x01", "Player"},
      {"", "Player"},
      {std::string(100, 'x'), std::string(MaxNameSize, 'x')},
      {std::string(MaxNameSize - 1, 'x') + " y", std::string(MaxNameSize - 1, 'x')},
      // A two-byte character across the limit goes whole, never half of it.
      {std::string(MaxNameSize - 1, 'x') + "\xC3\xA9", std::string(MaxNameSize - 1, 'x')},
      {std::string(MaxNameSize - 2, 'x') + "\xC3\xA9z", std::string(MaxNameSize - 2, 'x') + "\xC3\xA9"},
      {std::string(MaxNameSize - 2, 'x') + "\xE2\x82\xAC", std::string(MaxNameSize - 2, 'x')},
  };
  for (const auto& c : cases) {
    const std::string cleaned = CleanPlayerName(c.Typed);
    EXPECT_EQ(cleaned, c.Expected) << c.Typed;
    // Ties the cleaning to the validity check, so a change to either that makes them disagree
    // shows up here.
    EXPECT_TRUE(IsValidName(cleaned)) << c.Typed;
  }
}

}  // namespace
}  // namespace velmora
