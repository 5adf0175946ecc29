#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "net/course_messages.h"

namespace velmora {

// A piece of the course for one guest, ready to send.
struct TCoursePieceOut {
  int32_t To = 0;
  std::vector<uint8_t> Message;
};

// The host's side of the course hand-out: the bytes of the course raced, held once, and a
// transfer per guest that asked for them. A guest gets the next pieces only as it takes the
// ones before (what the session still holds for it stays within a small window), all guests
// together never make the host hold more than kHeldBytes, and a guest that asks again and
// again starts at most one transfer every kRequestInterval. So a request costs the host a
// few map entries, however many come and whoever sends them.
class TCourseServer {
 public:
  static constexpr std::size_t kWindowBytes = 4 * kCoursePieceBytes;  // per guest
  static constexpr std::size_t kHeldBytes = 1024 * 1024;              // all guests together
  static constexpr uint32_t kRequestInterval = 2000;                  // ms

  explicit TCourseServer(const IClock& AClock) : FClock(AClock) {}

  // The course now raced: transfers of the one before end.
  void SetCourse(std::string AHash, std::shared_ptr<const std::string> ABytes);
  const std::string& Hash() const { return FHash; }
  // A guest asks for the course of that hash. True when a transfer starts; false for another
  // course, a transfer already under way for it, or one started too lately.
  bool Request(int32_t AGuest, const std::string& AHash);
  // The guest left: nothing more goes to it.
  void Forget(int32_t AGuest);
  void Clear();

  // The pieces to send now, given what the session still holds unacknowledged for a guest.
  std::vector<TCoursePieceOut> Pump(const std::function<std::size_t(int32_t AGuest)>& AUnsentBytes);

  bool Sending(int32_t AGuest) const;
  std::size_t Transfers() const;

 private:
  struct TGuest {
    bool Sending = false;
    uint32_t Offset = 0;        // of the next piece
    uint32_t StartedAt = 0;     // ms of the clock's tick count
  };

  const IClock& FClock;
  std::string FHash;
  std::shared_ptr<const std::string> FBytes;
  std::map<int32_t, TGuest> FGuests;
};

}  // namespace velmora
