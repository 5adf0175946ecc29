#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

using TPlayerId = uint32_t;

struct TSessionPlayer {
  TPlayerId Id = 0;
  std::string Name;
  // A car of the session no player drives: whoever hosts drives it, the next host after a
  // migration.
  bool HostDriven = false;

  friend bool operator==(const TSessionPlayer&, const TSessionPlayer&) = default;
};

// Who is in a session, as one peer knows it: the entries in id order (which is join order), who
// hosts, and the id the host gives next. No sockets here: the session feeds it what the host
// said and asks it who takes over when the host goes.
class TSessionRoster {
public:
  struct TChange {
    std::vector<TSessionPlayer> Added;
    std::vector<TSessionPlayer> Removed;
  };

  // Empty: no session.
  void Clear();
  // The local player alone, hosting.
  void StartHosting(TPlayerId localId, const std::string& localName);
  // The host's word at a join: the players there (the local one not among them) and the next
  // id the host had.
  void StartJoined(TPlayerId localId, const std::string& localName, TPlayerId hostId,
                   TPlayerId nextId, const std::vector<TSessionPlayer>& present);

  // Lists an entry in id order; false when the id is listed already or not valid.
  bool Add(const TSessionPlayer& entry);
  // False when it was not listed. The host leaving does not elect the next one: see
  // ElectHost.
  bool Remove(TPlayerId id);
  // The host hands out the next id; 0 when ids have run out.
  TPlayerId IssueId();
  // Never gives an id below this again: someone gave ids up to it.
  void NoteNextId(TPlayerId nextId);

  // Who takes over when the host is gone: the player (not a host car) with the lowest id, who
  // has been in the session longest; every peer with the same entries picks the same. 0 when
  // nobody is left.
  TPlayerId ElectHost() const;
  void SetHost(TPlayerId id) { FHostId = id; }

  // The whole roster as a new host sends it.
  std::vector<TSessionPlayer> Entries() const { return FEntries; }
  // What adopting the host's roster changes here: entries it lacks go, entries it has come.
  // The local entry never goes (a roster without it means we are out; the caller decides).
  TChange Diff(const std::vector<TSessionPlayer>& hostEntries) const;

  const TSessionPlayer* Find(TPlayerId id) const;
  bool Contains(TPlayerId id) const { return Find(id) != nullptr; }
  std::size_t Size() const { return FEntries.size(); }
  std::size_t PlayerCount() const;
  std::size_t HostCarCount() const { return Size() - PlayerCount(); }
  TPlayerId HostId() const { return FHostId; }
  TPlayerId LocalId() const { return FLocalId; }
  // Above every id ever listed here.
  TPlayerId NextId() const { return FNextId; }

private:
  std::vector<TSessionPlayer> FEntries;  // by id
  TPlayerId FLocalId = 0;
  TPlayerId FHostId = 0;
  TPlayerId FNextId = 1;
};

}  // namespace velmora
