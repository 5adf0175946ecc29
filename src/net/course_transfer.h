#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/clock.h"
#include "net/course_messages.h"

namespace velmora {

// What a guest does next about the host's course.
struct TCourseStep {
  enum class TAction { None, Request, Use, Fail };
  TAction Action = TAction::None;
  std::string File;    // Use: the file to race
  std::string Reason;  // Fail: why the guest cannot race the host's course
};

// A course from the network is placed only when it has at most this many objects. Each costs
// a guest about 3 kB and some 1.5 us to place, so the loader's own bound (kMaxCourseObjects,
// meant for a file the player chose) would let a host make every guest spend ~300 MB and a
// long frame on a course nobody could race; a real course has a few hundred.
inline constexpr size_t kMaxReceivedCourseObjects = 16384;

// A guest's side of the host's course: a file it has with that hash is used at once; any
// other is asked for and taken in order, piece by piece, checked against the size and hash
// the host announced and against the loader's own limits, and kept in the cache folder under
// its hash for the next time (the cache kept within its bounds, course_cache.h). Anything
// amiss ends the transfer with a reason, and so does a host that sends nothing for
// kStallTime while a transfer is under way.
class TCourseReceiver {
 public:
  static constexpr uint32_t kStallTime = 15000;  // ms

  // `cacheFolder` ends in '/' (made when first written); `findLocal` gives a course file of
  // the player's own with that hash, or "".
  TCourseReceiver(const IClock& clock, std::string cacheFolder,
                  std::function<std::string(const std::string& AHash)> findLocal);

  TCourseStep Offer(const TCourseMessage& AOffer);
  TCourseStep Piece(const TCourseMessage& APiece);
  // Once a frame: fails a transfer that made no progress for kStallTime.
  TCourseStep Service();
  // Forgets a transfer under way (the session ended, the host changed).
  void Reset();

  bool Receiving() const { return FReceiving; }
  const std::string& Hash() const { return FHash; }  // of the course offered last
  const std::string& Name() const { return FName; }  // made safe to show
  size_t ReceivedBytes() const { return FBytes.size(); }

  // The cached copy of a course: cacheFolder + hash + ".dat".
  std::string CacheFile(const std::string& AHash) const { return FCacheFolder + AHash + ".dat"; }

 private:
  TCourseStep Finish();
  TCourseStep Fail(std::string AReason);

  const IClock& FClock;
  std::string FCacheFolder;
  std::function<std::string(const std::string&)> FFindLocal;
  bool FReceiving = false;
  std::string FHash;
  std::string FName;
  uint32_t FSize = 0;
  uint32_t FProgressAt = 0;  // ms of the clock's tick count: the offer or the last piece
  std::string FBytes;
};

}  // namespace velmora
