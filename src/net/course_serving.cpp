/*
 * Hands one course out to several guests in pieces, paced by how much is still unsent to them.
 * Request registers a transfer at offset 0, and each Pump call moves the offsets on until no
 * further piece fits, so the caller has to keep pumping as the unsent amounts shrink. A finished
 * guest keeps its entry, because its start time still limits repeated requests.
 */
#include "net/course_serving.h"

#include <algorithm>
#include <utility>

namespace velmora {

void TCourseServer::SetCourse(std::string AHash, std::shared_ptr<const std::string> ABytes) {
  FHash = std::move(AHash);
  FBytes = std::move(ABytes);
  // Everyone may ask for a new course at once.
  FGuests.clear();
}

bool TCourseServer::Request(const int32_t AGuest, const std::string& AHash) {
  if (!FBytes || AHash != FHash) return false;
  const uint32_t now = FClock.TickCount();
  const auto known = FGuests.find(AGuest);
  // The interval runs from the start of the transfer, not its end. Unsigned subtraction keeps the
  // elapsed time right when the tick count wraps.
  if (known != FGuests.end() &&
      (known->second.Sending || now - known->second.StartedAt < kRequestInterval)) {
    return false;
  }
  FGuests[AGuest] = TGuest{true, 0, now};
  return true;
}

void TCourseServer::Forget(const int32_t AGuest) { FGuests.erase(AGuest); }

void TCourseServer::Clear() {
  FGuests.clear();
  FBytes.reset();
  FHash.clear();
}

bool TCourseServer::Sending(const int32_t AGuest) const {
  const auto it = FGuests.find(AGuest);
  return it != FGuests.end() && it->second.Sending;
}

std::size_t TCourseServer::Transfers() const {
  return static_cast<std::size_t>(
      std::count_if(FGuests.begin(), FGuests.end(), [](const auto& entry) { return entry.second.Sending; }));
}

std::vector<TCoursePieceOut> TCourseServer::Pump(const std::function<std::size_t(int32_t)>& AUnsentBytes) {
  std::vector<TCoursePieceOut> out;
  if (!FBytes) return out;
  // What the session holds for each receiving guest, counted as the pieces go out.
  std::map<int32_t, std::size_t> unsent;
  std::size_t held = 0;
  for (const auto& [id, guest] : FGuests) {
    if (!guest.Sending) continue;
    // Every receiving guest's backlog is summed before the first piece goes out, so the shared
    // limit also counts guests the round has not reached yet.
    held += unsent[id] = AUnsentBytes(id);
  }
  const std::string& bytes = *FBytes;
  // One piece per guest per round, so a guest that joined later is not starved by one earlier.
  for (bool progress = true; progress;) {
    progress = false;
    for (auto& [id, guest] : FGuests) {
      if (!guest.Sending) continue;
      const std::size_t length = std::min(kCoursePieceBytes, bytes.size() - guest.Offset);
      std::size_t& owed = unsent[id];
      // With 50 KiB unsent, a full 16 KiB piece would make 66 KiB, past the 64 KiB window, so this
      // guest is skipped while others may still get theirs.
      if (owed + length > kWindowBytes || held + length > kHeldBytes) continue;
      out.push_back({id, BuildCoursePiece(FHash, guest.Offset, std::string_view(bytes).substr(guest.Offset, length))});
      owed += length;
      held += length;
      guest.Offset += static_cast<uint32_t>(length);
      if (guest.Offset >= bytes.size()) guest.Sending = false;
      progress = true;
    }
  }
  return out;
}

}  // namespace velmora
