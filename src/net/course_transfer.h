#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "net/course_messages.h"

namespace velmora {

// What a guest does next about the host's course.
struct TCourseStep {
  enum class TAction { None, Request, Use, Fail };
  TAction Action = TAction::None;
  std::string File;    // Use: the file to race
  std::string Reason;  // Fail: why the guest cannot race the host's course
};

// A guest's side of the host's course: a file it has with that hash is used at once; any
// other is asked for and taken in order, piece by piece, checked against the size and hash
// the host announced and against the loader's own limits, and kept in the cache folder under
// its hash for the next time. Anything amiss ends the transfer with a reason.
class TCourseReceiver {
 public:
  // `cacheFolder` ends in '/' (made when first written); `findLocal` gives a course file of
  // the player's own with that hash, or "".
  TCourseReceiver(std::string cacheFolder, std::function<std::string(const std::string& AHash)> findLocal);

  TCourseStep Offer(const TCourseMessage& AOffer);
  TCourseStep Piece(const TCourseMessage& APiece);
  // Forgets a transfer under way (the session ended, the host changed).
  void Reset();

  bool Receiving() const { return FReceiving; }
  const std::string& Hash() const { return FHash; }  // of the course offered last
  const std::string& Name() const { return FName; }
  size_t ReceivedBytes() const { return FBytes.size(); }

  // The cached copy of a course: cacheFolder + hash + ".dat".
  std::string CacheFile(const std::string& AHash) const { return FCacheFolder + AHash + ".dat"; }

 private:
  TCourseStep Finish();
  TCourseStep Fail(std::string AReason);

  std::string FCacheFolder;
  std::function<std::string(const std::string&)> FFindLocal;
  bool FReceiving = false;
  std::string FHash;
  std::string FName;
  uint32_t FSize = 0;
  std::string FBytes;
};

}  // namespace velmora
