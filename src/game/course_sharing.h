#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/clock.h"
#include "net/course_serving.h"
#include "net/course_transfer.h"

namespace velmora {

// What the course hand-out needs of the session.
class ICourseSessionPort {
 public:
  virtual ~ICourseSessionPort() = default;
  virtual bool Open() const = 0;
  virtual bool IsHost() const = 0;
  virtual int32_t HostId() const = 0;
  // The players of the session other than this one, host cars left out.
  virtual std::vector<int32_t> Guests() const = 0;
  // Empty for a player who is not listed (gone).
  virtual std::string PlayerName(int32_t AId) const = 0;
  virtual void Send(int32_t ATo, const std::vector<uint8_t>& AMessage) = 0;
  // What the session still holds, unacknowledged, for that player.
  virtual std::size_t UnsentBytes(int32_t ATo) const = 0;
  // The host drops a guest from the session.
  virtual void SendAway(int32_t AId) = 0;
};

// What the course hand-out needs of the game it runs in.
class ICourseHost {
 public:
  virtual ~ICourseHost() = default;
  virtual void Say(const std::string& AText) = 0;
  // Places the course of that file; false (reported) when the game would not race it.
  virtual bool LoadCourse(const std::string& AFile) = 0;
  // The guest races the host's course under the host's name for it.
  virtual void NameCourse(const std::string& AName, const std::string& AHash) = 0;
  // A host that never says which course races the default one.
  virtual void RaceDefaultCourse() = 0;
  virtual void RestartRace() = 0;
  // The guest leaves the session, keeping its world and settings.
  virtual void LeaveSession() = 0;
  // The player's own courses and the game's by hash (read once per session).
  virtual std::map<std::string, std::string> LocalCourses() = 0;
  virtual std::string CacheFolder() = 0;
};

// The host's course in a network game: the host tells every guest which course the race is
// on, sends it to a guest that lacks it, and holds a restart for a guest still receiving it;
// a guest takes it, or leaves when it cannot race it.
class TCourseSharing {
 public:
  // A guest that has not answered an offer after this long is of a build that knows nothing
  // of courses: it races what it has. A host that says nothing of a course as long is one too.
  static constexpr uint32_t kSilentGuestTime = 5000;  // ms
  // A guest still without the course after this long is sent away, so the others can race.
  static constexpr uint32_t kCourseWaitLimit = 60000;  // ms
  // A guest sent away is told why first, and dropped when it took that or after this long.
  static constexpr uint32_t kNoticeTime = 2000;  // ms
  // A guest takes one offer of the host's in this time at most.
  static constexpr uint32_t kOfferInterval = 250;  // ms

  TCourseSharing(const IClock& AClock, ICourseSessionPort& ASession, ICourseHost& AHost);

  // The game placed a course: its bytes are what the host hands out, as read.
  void CourseLoaded(const std::string& AHash, const std::string& AName, std::shared_ptr<const std::string> ABytes);
  // The host tells one player (or everyone: 0) which course the race is on.
  void Offer(int32_t ATo);
  void Message(int32_t AFrom, const uint8_t* AData, std::size_t ASize);
  // This peer took over as host.
  void BecameHost();
  // Once a frame: offers to newcomers, pieces to send, guests that never answer or take too
  // long, a stalled transfer, a restart held for a course.
  void Service();
  // The host's restart waits for guests still receiving the course, at most once per guest
  // per course; true when held.
  bool HoldRestart();
  // A guest receiving the course: its car waits on the grid.
  bool Receiving() const { return FReceiver && FReceiver->Receiving(); }

  // Test seams: other bytes offered than the course's, and a look at (and a hand in) the
  // course messages of each send.
  void ServeBytesForTesting(std::string ABytes);
  std::function<void(std::vector<std::vector<uint8_t>>&)> TamperForTesting;
  const std::string* ServedBytes() const { return FBytes.get(); }

 private:
  struct TWait {
    uint32_t Since = 0;     // ms of the clock's tick count: when the course was offered
    bool Answered = false;  // the guest asked for it: its build knows courses
  };

  void Send(int32_t ATo, std::vector<std::vector<uint8_t>> AMessages);
  void Reset();
  void ServiceHost();
  void ServiceGuest();
  void GuestMessage(const TCourseMessage& AMessage);
  void TakePendingOffer();
  void TakeOffer(const TCourseMessage& AOffer);
  void TakeStep(const TCourseStep& AStep);
  void LeaveOverCourse(const std::string& AReason);
  void GuestDone(int32_t AId);
  void ReleaseHeldRestart();
  std::string NamesOf(const std::vector<int32_t>& AIds) const;

  const IClock& FClock;
  ICourseSessionPort& FSession;
  ICourseHost& FHost;

  // The course raced here, as it is handed out.
  std::string FHash;
  std::string FName;
  std::shared_ptr<const std::string> FBytes;

  // Host.
  TCourseServer FServer;
  std::set<int32_t> FOfferedTo;
  std::map<int32_t, TWait> FWaits;  // guests offered the course and not done with it
  std::set<int32_t> FHeldFor;       // guests a restart waited for on this course already
  std::set<std::string> FHeldNames;  // and their names
  bool FRestartHeld = false;
  std::map<int32_t, uint32_t> FLeaving;  // sent away, with when they were told (ms)

  // Guest.
  std::unique_ptr<TCourseReceiver> FReceiver;
  std::optional<std::map<std::string, std::string>> FLocalCourses;
  bool FOfferSeen = false;
  std::optional<TCourseMessage> FPendingOffer;  // the newest, not taken yet
  std::optional<uint32_t> FOfferTakenAt;        // ms of the clock's tick count
  std::optional<uint32_t> FJoinedAt;  // ms of the clock's tick count
  bool FWasOpen = false;
  bool FLeft = false;  // left over a course it could not race
};

}  // namespace velmora
