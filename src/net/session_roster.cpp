/*
 * Keeps one peer's list of session members sorted by id, and answers from it who hosts next and
 * how it differs from a host's list. StartHosting and StartJoined empty the list and refill it
 * through Add, which holds the order, refuses duplicates and pushes the next free id past each
 * entry. ElectHost leans on that order: the first player it meets has the lowest id.
 */
#include "net/session_roster.h"

#include <algorithm>

#include "net/session_protocol.h"

namespace velmora {

void TSessionRoster::Clear() {
  FEntries.clear();
  FLocalId = 0;
  FHostId = 0;
  FNextId = 1;
}

void TSessionRoster::StartHosting(const TPlayerId localId, const std::string& localName) {
  Clear();
  FLocalId = localId;
  FHostId = localId;
  Add(TSessionPlayer{localId, localName, false});
}

void TSessionRoster::StartJoined(const TPlayerId localId, const std::string& localName,
                                 const TPlayerId hostId, const TPlayerId nextId,
                                 const std::vector<TSessionPlayer>& present) {
  Clear();
  FLocalId = localId;
  FHostId = hostId;
  for (const TSessionPlayer& entry : present) {
    Add(entry);
  }
  Add(TSessionPlayer{localId, localName, false});
  // The host's count can be ahead of the list when later joiners have left: with ids 1, 3 and 4
  // listed, Add only reaches 5, and a nextId of 6 keeps 5 from being reused.
  NoteNextId(nextId);
}

bool TSessionRoster::Add(const TSessionPlayer& entry) {
  if (!IsValidPlayerId(entry.Id) || Contains(entry.Id)) {
    return false;
  }
  const auto at = std::find_if(FEntries.begin(), FEntries.end(),
                               [&](const TSessionPlayer& e) { return e.Id > entry.Id; });
  // Goes before the first larger id, or at the end if there is none: 3 added to 1, 2, 5 lands
  // before 5.
  FEntries.insert(at, entry);
  NoteNextId(entry.Id + 1);
  return true;
}

bool TSessionRoster::Remove(const TPlayerId id) {
  const auto it = std::find_if(FEntries.begin(), FEntries.end(),
                               [id](const TSessionPlayer& e) { return e.Id == id; });
  if (it == FEntries.end()) {
    return false;
  }
  // FNextId stays as it is, so a departed member's id is not issued again.
  FEntries.erase(it);
  return true;
}

TPlayerId TSessionRoster::IssueId() {
  if (!IsValidPlayerId(FNextId)) {
    return 0;
  }
  return FNextId++;
}

void TSessionRoster::NoteNextId(const TPlayerId nextId) { FNextId = std::max(FNextId, nextId); }

TPlayerId TSessionRoster::ElectHost() const {
  const auto next = std::find_if(FEntries.begin(), FEntries.end(),
                                 [](const TSessionPlayer& e) { return !e.HostDriven; });
  return next == FEntries.end() ? 0 : next->Id;
}

TSessionRoster::TChange TSessionRoster::Diff(const std::vector<TSessionPlayer>& hostEntries) const {
  TChange change;
  const auto listedThere = [&](const TSessionPlayer& entry) {
    return std::any_of(hostEntries.begin(), hostEntries.end(),
                       [&](const TSessionPlayer& e) { return e == entry; });
  };
  for (const TSessionPlayer& entry : FEntries) {
    // The same id under another name or kind is another entry: it goes and the host's comes.
    if (entry.Id != FLocalId && !listedThere(entry)) {
      change.Removed.push_back(entry);
    }
  }
  for (const TSessionPlayer& entry : hostEntries) {
    const TSessionPlayer* here = Find(entry.Id);
    if (entry.Id != FLocalId && (here == nullptr || !(*here == entry))) {
      // A renamed entry lands in both lists, so removals must be applied first: Add refuses an id
      // still listed.
      change.Added.push_back(entry);
    }
  }
  return change;
}

const TSessionPlayer* TSessionRoster::Find(const TPlayerId id) const {
  const auto it = std::find_if(FEntries.begin(), FEntries.end(),
                               [id](const TSessionPlayer& e) { return e.Id == id; });
  // Points into the vector, so Add, Remove or Clear can leave it dangling.
  return it == FEntries.end() ? nullptr : &*it;
}

std::size_t TSessionRoster::PlayerCount() const {
  return static_cast<std::size_t>(std::count_if(
      FEntries.begin(), FEntries.end(), [](const TSessionPlayer& e) { return !e.HostDriven; }));
}

}  // namespace velmora
