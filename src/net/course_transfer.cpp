/*
 * Takes a guest from the host's offer to a course file it can race: a local file, a cached copy,
 * or a download gathered in memory. Offer sets the hash, name and size that later pieces are
 * checked against, Piece appends until the size is reached, and Finish verifies and stores the
 * result. Service has to be called regularly, as it alone ends a stalled download.
 */
#include "net/course_transfer.h"

#include <utility>

#include "common/atomic_file.h"
#include "common/content_hash.h"
#include "net/course_cache.h"
#include "net/shown_text.h"
#include "world/course_summary.h"

namespace velmora {

TCourseReceiver::TCourseReceiver(const IClock& clock, std::string cacheFolder,
                                 std::function<std::string(const std::string&)> findLocal)
    : FClock(clock), FCacheFolder(std::move(cacheFolder)), FFindLocal(std::move(findLocal)) {}

void TCourseReceiver::Reset() {
  FReceiving = false;
  FBytes.clear();
  FBytes.shrink_to_fit();
}

// Reset leaves FName alone, so the message can still name the course.
TCourseStep TCourseReceiver::Fail(std::string AReason) {
  Reset();
  return {TCourseStep::TAction::Fail, "", "The host's course " + FName + " cannot be raced: " + std::move(AReason)};
}

TCourseStep TCourseReceiver::Offer(const TCourseMessage& AOffer) {
  Reset();
  FHash = AOffer.Hash;
  // The name goes on screen: no line break or escape of the host's may forge another line.
  FName = ShownText(AOffer.Name, kMaxCourseNameChars);
  FSize = AOffer.Size;
  if (FSize > kMaxCourseFileBytes) {
    return Fail("it is larger than " + std::to_string(kMaxCourseFileBytes / 1024) + " KiB");
  }
  if (FFindLocal) {
    if (std::string local = FFindLocal(FHash); !local.empty()) return {TCourseStep::TAction::Use, std::move(local), ""};
  }
  // A cached copy counts only while its bytes still have the hash its name claims.
  const std::string cached = CacheFile(FHash);
  if (const std::optional<std::string> bytes = ReadSmallFile(cached, kMaxCourseFileBytes);
      bytes && ContentHash(*bytes) == FHash) {
    TouchCachedCourse(cached);
    return {TCourseStep::TAction::Use, cached, ""};
  }
  FReceiving = true;
  // The stall time counts from the offer, so a host that never sends a first piece also runs into
  // it.
  FProgressAt = FClock.TickCount();
  FBytes.reserve(FSize);
  // An empty course has no piece to wait for, so it goes straight to the final checks.
  if (FSize == 0) return Finish();
  return {TCourseStep::TAction::Request, "", ""};
}

TCourseStep TCourseReceiver::Piece(const TCourseMessage& APiece) {
  // A piece of a course offered before the last offer is late, not hostile.
  if (!FReceiving || APiece.Hash != FHash) return {};
  // After one full piece of 16384 bytes the next must start at 16384; a gap or a repeat ends the
  // transfer.
  if (APiece.Offset != FBytes.size()) return Fail("its pieces came out of order");
  // Comparing with the room left cannot wrap, because this same check keeps FBytes from ever
  // growing past FSize.
  if (APiece.Bytes.size() > FSize - FBytes.size()) return Fail("it is larger than the host announced");
  FBytes += APiece.Bytes;
  // Empty pieces do not count as progress, so they cannot hold off the stall timeout.
  if (!APiece.Bytes.empty()) FProgressAt = FClock.TickCount();
  if (FBytes.size() < FSize) return {};
  return Finish();
}

TCourseStep TCourseReceiver::Service() {
  if (!FReceiving || FClock.TickCount() - FProgressAt < kStallTime) return {};
  return Fail("nothing of it arrived for " + std::to_string(kStallTime / 1000) + " s");
}

TCourseStep TCourseReceiver::Finish() {
  // The hash is checked before the bytes are parsed, and nothing is written to the cache until the
  // object limit has passed as well.
  if (ContentHash(FBytes) != FHash) return Fail("it does not match its hash");
  std::string reason;
  const std::optional<TCourseSummary> summary = SummarizeCourse(FBytes, FName, reason);
  if (!summary) return Fail(reason);
  if (summary->ObjectCount > kMaxReceivedCourseObjects) {
    return Fail("it has " + std::to_string(summary->ObjectCount) + " objects, more than the " +
                std::to_string(kMaxReceivedCourseObjects) + " a course from the network may have");
  }
  const std::string file = CacheFile(FHash);
  if (FCacheFolder.empty() || !MakeFolders(FCacheFolder) || !WriteFileAtomically(file, FBytes)) {
    return Fail("it cannot be kept in " + (FCacheFolder.empty() ? std::string("the cache folder") : FCacheFolder));
  }
  Reset();
  // Naming the new file as the one to keep stops pruning from deleting the course that is about to
  // be raced.
  PruneCourseCache(FCacheFolder, file);
  return {TCourseStep::TAction::Use, file, ""};
}

}  // namespace velmora
