// The byte layouts of the game's messages: what the senders build and what the parser accepts.

#include "net/net_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

using TBytes = std::vector<uint8_t>;

// Writes the lowest byte first. The cast to unsigned makes the shift well defined for negative
// values: -7 becomes F9 FF FF FF.
void PutI32(TBytes& bytes, int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// The kind is unsigned so that a test can pass 0xFFFFFFFF; the cast keeps its bits. The second
// field means different things by kind, such as a text length or a car id.
TBytes Header(uint32_t kind, int32_t second) {
  TBytes bytes;
  PutI32(bytes, static_cast<int32_t>(kind));
  PutI32(bytes, second);
  return bytes;
}

// Takes the header by value and returns the longer copy. The tail keeps its zero bytes, and the
// length in the header is not adjusted, so the two can disagree on purpose.
TBytes Append(TBytes bytes, const std::string& tail) {
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// Passes the exact size of the vector, so a shortened vector stands for a message that arrived
// short.
std::optional<TNetMessage> Parse(const TBytes& bytes) {
  return ParseNetMessage(bytes.data(), bytes.size());
}

TEST(NetMessagesTest, TextMessagesAreHeaderTextZeroAndPadding) {
  const TBytes chat = BuildTextMessage(mkChat, "Hi!");
  // 4 bytes of kind, 4 of length, 3 of text, the terminator and 3 of padding make 15. The length
  // counts neither terminator nor padding.
  const TBytes expected = {0, 0, 0, 0, 3, 0, 0, 0, 'H', 'i', '!', 0, 0, 0, 0};
  EXPECT_EQ(chat, expected);

  struct TCase {
    TNetMessageKind Kind;
    std::size_t Padding;
  };
  for (const TCase c : {TCase{mkChat, 3}, TCase{mkVersionRequest, 3}, TCase{mkVersionReply, 3},
                        TCase{mkNotice, 3}, TCase{mkHostCommand, 255}}) {
    for (const std::string text : {"", "Restart", "0.5.1.17 "}) {
      const TBytes message = BuildTextMessage(c.Kind, text);
      // The 9 is the 8-byte header plus the terminator. "Restart" as a host command takes 7 + 9 +
      // 255 = 271 bytes.
      ASSERT_EQ(message.size(), text.size() + 9 + c.Padding) << c.Kind << " " << text;
      EXPECT_EQ(message[0], c.Kind);
      // Only the low byte of the length is compared, which is enough while the texts stay under
      // 256 characters.
      EXPECT_EQ(message[4], text.size());
      EXPECT_EQ(std::string(message.begin() + 8, message.begin() + 8 + text.size()), text);
      // The terminator and the padding are zero bytes.
      for (std::size_t i = 8 + text.size(); i < message.size(); ++i) EXPECT_EQ(message[i], 0) << i;
    }
  }
}

TEST(NetMessagesTest, TextIsCutAtAZeroByteSoThatLAgreesWithWhatIsRead) {
  const TBytes message = BuildTextMessage(mkChat, std::string("ab\0cd", 5));
  // Two characters remain, plus 8 for the header, 1 for the terminator and 3 for padding: 14
  // bytes.
  EXPECT_EQ(message.size(), 2u + 12u);
  EXPECT_EQ(message[4], 2);
  EXPECT_EQ(Parse(message)->Text, "ab");
}

TEST(NetMessagesTest, CarRecordsAndCarTypesHaveTheirFixedSizes) {
  TCarState state;
  state.CarId = 3;
  state.DirZ = 1;
  state.BestLap = 1e8f;
  const TBytes carState = BuildCarStateMessage(mkCarState, state);
  // 8 bytes of header, the 44-byte record and 44 zero bytes make 96.
  ASSERT_EQ(carState.size(), 96u);
  EXPECT_EQ(TBytes(carState.begin(), carState.begin() + 8), Header(mkCarState, 11));
  TBytes record(44);
  EncodeCarState(state, record.data());
  EXPECT_EQ(TBytes(carState.begin() + 8, carState.begin() + 52), record);
  EXPECT_EQ(TBytes(carState.begin() + 52, carState.end()), TBytes(44, 0));

  const TBytes snapshot = BuildCarStateMessage(mkWorldSnapshot, state);
  // A snapshot carries the same header field and record but no padding: 8 + 44 = 52.
  ASSERT_EQ(snapshot.size(), 52u);
  EXPECT_EQ(TBytes(snapshot.begin(), snapshot.begin() + 8), Header(mkWorldSnapshot, 11));

  // A negative id shows that the field is written with its sign intact; the whole message is 12
  // bytes.
  TBytes carType = Header(mkCarType, -7);
  PutI32(carType, 3);
  EXPECT_EQ(BuildCarTypeMessage(-7, 3), carType);
}

TEST(NetMessagesTest, WhatIsBuiltParsesBack) {
  const auto chat = Parse(BuildTextMessage(mkChat, "hello there"));
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->Kind, mkChat);
  // For text the parameter is the length, and "hello there" has 11 characters. The 11 expected of
  // the car record below is its fixed header field.
  EXPECT_EQ(chat->Parameter, 11);
  EXPECT_EQ(chat->Text, "hello there");

  const auto command = Parse(BuildTextMessage(mkHostCommand, "CountDown:3"));
  ASSERT_TRUE(command);
  EXPECT_EQ(command->Kind, mkHostCommand);
  EXPECT_EQ(command->Text, "CountDown:3");

  TCarState state;
  // 2.5, -12.25 and 61234 are exact in a float, so the checks can ask for equality without a
  // tolerance.
  state.CarId = 2.5f;
  state.Speed = -12.25f;
  state.LastLap = 61234;
  const auto car = Parse(BuildCarStateMessage(mkCarState, state));
  ASSERT_TRUE(car);
  EXPECT_EQ(car->Parameter, 11);
  EXPECT_EQ(car->State.CarId, 2.5f);
  EXPECT_EQ(car->State.Speed, -12.25f);
  EXPECT_EQ(car->State.LastLap, 61234.0f);

  const auto type = Parse(BuildCarTypeMessage(4, 2));
  ASSERT_TRUE(type);
  EXPECT_EQ(type->Kind, mkCarType);
  EXPECT_EQ(type->Parameter, 4);
  EXPECT_EQ(type->CarType, 2);
}

TEST(NetMessagesTest, TheParserReadsOnlyTheBytesThatArrived) {
  TBytes record = Header(mkCarState, 11);
  // 8 + 44 zero-filled bytes are the shortest car record accepted. The padding the sender adds is
  // not required, but one byte less is refused.
  record.resize(52, 0);
  TBytes typeMessage = Header(mkCarType, 1);
  PutI32(typeMessage, 2);
  struct TCase {
    const char* Name;
    TBytes Bytes;
    bool Accepted;
    std::string Text;
  };
  // Lengths are tried on both sides of each limit. Text needs as many bytes as its length claims,
  // though no terminator; a negative length reads as empty text rather than as an error. A version
  // request passes with its four-byte kind alone, while a chat needs its length too.
  const TCase cases[] = {
      {"nothing", {}, false, ""},
      {"half a kind", {0, 0}, false, ""},
      {"chat without its L", {0, 0, 0, 0, 5}, false, ""},
      {"version request: its kind is enough", {1, 0, 0, 0}, true, ""},
      {"L one byte short", Append(Header(mkChat, 5), "abcd"), false, ""},
      {"L exactly there, no terminator", Append(Header(mkChat, 4), "abcd"), true, "abcd"},
      {"L far beyond the buffer", Append(Header(mkChat, 1000000000), "abcd"), false, ""},
      {"L the largest there is", Append(Header(mkNotice, INT32_MAX), "abcd"), false, ""},
      {"negative L: empty text", Append(Header(mkChat, -5), "abcd"), true, ""},
      {"most negative L", Append(Header(mkHostCommand, INT32_MIN), "x"), true, ""},
      {"zero L", Header(mkVersionReply, 0), true, ""},
      {"text ends at a zero byte", Append(Header(mkChat, 5), std::string("ab\0cd", 5)), true, "ab"},
      {"car record one byte short", TBytes(record.begin(), record.end() - 1), false, ""},
      {"car record without padding", record, true, ""},
      {"car type one byte short", TBytes(typeMessage.begin(), typeMessage.end() - 1), false, ""},
      {"car type", typeMessage, true, ""},
      {"kind 3", Append(Header(3, 0), "abcd"), false, ""},
      {"kind 4", Append(Header(4, 0), "abcd"), false, ""},
      {"kind 5", Append(Header(5, 0), "abcd"), false, ""},
      {"kind 7", Append(Header(7, 0), "abcd"), false, ""},
      {"kind 12", Append(Header(12, 0), "abcd"), false, ""},
      {"kind 0xFFFFFFFF", Append(Header(0xFFFFFFFFu, 0), "abcd"), false, ""},
  };
  for (const TCase& c : cases) {
    const auto message = Parse(c.Bytes);
    EXPECT_EQ(message.has_value(), c.Accepted) << c.Name;
    // The text is compared only for accepted messages, since a refused one leaves no message to
    // read.
    if (message) {
      EXPECT_EQ(message->Text, c.Text) << c.Name;
    }
  }
  // The size of 8 would cover a full header, so the null pointer has to be caught by itself and
  // not through the size check.
  EXPECT_FALSE(ParseNetMessage(nullptr, 8));
}

}  // namespace
}  // namespace velmora
