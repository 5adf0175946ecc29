/*
 * Turns LAN search queries and host answers into datagrams and back. Both begin with a magic, the
 * version, the application id and the nonce; an answer adds the player count and the session name.
 * IsDiscoveryQuery sorts by magic alone, while the decoders check the rest and give nothing unless
 * every field reads well. Neither decoder compares the id or nonce with an expected value, so that
 * falls to the caller.
 */
#include "net/lan_discovery_protocol.h"

#include <algorithm>
#include <array>

#include "net/session_protocol.h"
#include "net/session_wire.h"

namespace velmora {

namespace {

// ENet reads the first two bytes of its datagrams as a peer id with flags; 'V' 'L' would set
// the compression flag, which our hosts never use, so ENet could not mistake these for its own.
constexpr std::array<uint8_t, 4> QueryMagic = {'V', 'L', 'M', 'Q'};
constexpr std::array<uint8_t, 4> AnswerMagic = {'V', 'L', 'M', 'A'};

// The size test must precede std::equal, which reads four bytes whatever the datagram's length.
bool StartsWith(const uint8_t* data, const std::size_t size, const std::array<uint8_t, 4>& magic) {
  return data != nullptr && size >= magic.size() && std::equal(magic.begin(), magic.end(), data);
}

}  // namespace

bool IsDiscoveryQuery(const uint8_t* data, const std::size_t size) {
  return StartsWith(data, size, QueryMagic);
}

std::vector<uint8_t> EncodeDiscoveryQuery(const TDiscoveryQuery& query) {
  TWireWriter writer;
  writer.Bytes(QueryMagic.data(), QueryMagic.size());
  writer.U8(DiscoveryProtocolVersion);
  writer.Guid(query.ApplicationId);
  writer.U32(query.Nonce);
  std::vector<uint8_t> data = writer.Take();
  // The zero padding is part of the format: DecodeDiscoveryQuery refuses any length but 128.
  data.resize(DiscoveryQuerySize, 0);
  return data;
}

std::optional<TDiscoveryQuery> DecodeDiscoveryQuery(const uint8_t* data, const std::size_t size) {
  if (!IsDiscoveryQuery(data, size) || size != DiscoveryQuerySize) {
    return std::nullopt;
  }
  TWireReader reader(data + QueryMagic.size(), size - QueryMagic.size());
  uint8_t version = 0;
  TDiscoveryQuery query;
  if (!reader.U8(version) || version != DiscoveryProtocolVersion ||
      !reader.Guid(query.ApplicationId) || !reader.U32(query.Nonce)) {
    return std::nullopt;
  }
  return query;
}

// The name is not checked here, but DecodeDiscoveryAnswer refuses an answer whose name is invalid.
std::vector<uint8_t> EncodeDiscoveryAnswer(const TDiscoveryAnswer& answer) {
  TWireWriter writer;
  writer.Bytes(AnswerMagic.data(), AnswerMagic.size());
  writer.U8(DiscoveryProtocolVersion);
  writer.Guid(answer.ApplicationId);
  writer.U32(answer.Nonce);
  writer.U32(answer.PlayerCount);
  writer.String8(answer.SessionName);
  return writer.Take();
}

std::optional<TDiscoveryAnswer> DecodeDiscoveryAnswer(const uint8_t* data, const std::size_t size) {
  if (!StartsWith(data, size, AnswerMagic)) {
    return std::nullopt;
  }
  TWireReader reader(data + AnswerMagic.size(), size - AnswerMagic.size());
  uint8_t version = 0;
  TDiscoveryAnswer answer;
  // Reads must follow the order EncodeDiscoveryAnswer writes in; Complete() comes last, once every
  // field is taken.
  if (!reader.U8(version) || version != DiscoveryProtocolVersion ||
      !reader.Guid(answer.ApplicationId) || !reader.U32(answer.Nonce) ||
      !reader.U32(answer.PlayerCount) || !reader.String8(answer.SessionName, MaxNameSize) ||
      !IsValidName(answer.SessionName) || !reader.Complete()) {
    return std::nullopt;
  }
  return answer;
}

}  // namespace velmora
