#pragma once

// What the parts of the session share: its limits and times, and the text of a refusal. Only the
// session's own files include it.

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/session_protocol.h"

namespace velmora::session_detail {

// Connections that have not said who they are yet, at most, and from one IP address (whatever
// its ports): a new one takes the place of the oldest, so silent connections cannot keep a
// real player from saying hello.
constexpr std::size_t MaxStrangers = 16;
constexpr std::size_t MaxStrangersPerAddress = 4;
// ENet's peer slots bound how many connections one peer holds at once: a link to every player
// and room for strangers, so a flood of strangers cannot take a real player's place.
constexpr std::size_t PeerSlots = MaxSessionPlayers + MaxStrangers;
constexpr std::size_t ChannelCount = 1;
constexpr enet_uint8 Channel = 0;
// Nobody may make us hold more than this for one peer while packets wait to be dispatched.
constexpr std::size_t MaxWaitingData = 2 * 1024 * 1024;  // bytes
// Messages that come while Join is still busy are held up to this much; later ones are dropped,
// as a member that floods a joiner cannot expect them to arrive anyway.
constexpr std::size_t MaxHeldData = 1024 * 1024;  // bytes
// What the host holds relayed to one member at most, like what a member holds for a link that
// is not up yet (TMemberLink::MaxHeldData); past it, relays to that member are dropped.
constexpr std::size_t MaxRelayBacklog = 256 * 1024;  // bytes
// The ids an old host may have given without telling anyone before it died: a new host skips
// that many.
constexpr uint32_t MaxIdsMissed = 2 * MaxSessionPlayers;
// A member that heard its host this recently knows it is alive, and says so to a peer that
// claims to have taken over.
constexpr uint32_t HostHeardTime = 2000;  // ms
// The largest packet: a relayed game message with its kind byte and id.
constexpr std::size_t MaxPacketSize = MaxApplicationMessageSize + 5;  // bytes
// How long joining waits for the host's welcome and the links to every member.
constexpr uint32_t JoinTime = 5000;  // ms
// How long a connection may stay silent about who it is before it is dropped.
constexpr uint32_t StrangerTime = 5000;  // ms
// How long Close waits for the other peers to acknowledge the goodbye.
constexpr uint32_t CloseLinger = 500;  // ms
// Blocking operations poll this often, so they notice their deadline in time.
constexpr uint32_t PollStep = 10;  // ms
// One Service call handles at most this many events, and stops after this long, so a flood
// cannot stall a frame: what is left waits for the next one.
constexpr std::size_t MaxEventsPerService = 4096;
constexpr uint32_t MaxServiceTime = 10;  // ms

// What a refused joiner is told.
std::string RefuseText(TRefuseReason reason);

}  // namespace velmora::session_detail
