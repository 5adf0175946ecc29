#include "game/course_sharing.h"

#include <algorithm>
#include <utility>

#include "common/content_hash.h"
#include "net/course_messages.h"
#include "net/net_messages.h"
#include "net/shown_text.h"
#include "world/course_summary.h"

namespace velmora {

TCourseSharing::TCourseSharing(const IClock& AClock, ICourseSessionPort& ASession, ICourseHost& AHost)
    : FClock(AClock), FSession(ASession), FHost(AHost), FServer(AClock) {}

void TCourseSharing::CourseLoaded(const std::string& AHash, const std::string& AName,
                                  std::shared_ptr<const std::string> ABytes) {
  FHash = AHash;
  FName = AName;
  FBytes = std::move(ABytes);
}

void TCourseSharing::ServeBytesForTesting(std::string ABytes) {
  FBytes = std::make_shared<const std::string>(std::move(ABytes));
  FHash = ContentHash(*FBytes);
}

void TCourseSharing::Send(const int32_t ATo, std::vector<std::vector<uint8_t>> AMessages) {
  if (!FSession.Open()) return;
  if (TamperForTesting) TamperForTesting(AMessages);
  for (const std::vector<uint8_t>& message : AMessages) FSession.Send(ATo, message);
}

void TCourseSharing::Reset() {
  FServer.Clear();
  FOfferedTo.clear();
  FWaits.clear();
  FHeldFor.clear();
  FHeldNames.clear();
  FRestartHeld = false;
  FLeaving.clear();
  if (FReceiver) FReceiver->Reset();
  FLocalCourses.reset();
  FOfferSeen = false;
  FPendingOffer.reset();
  FOfferTakenAt.reset();
  FJoinedAt.reset();
  FLeft = false;
}

void TCourseSharing::Offer(const int32_t ATo) {
  if (!FSession.IsHost() || !FBytes) return;
  const uint32_t now = FClock.TickCount();
  if (FServer.Hash() != FHash) {
    // Another course: every guest is waited for anew, once.
    FServer.SetCourse(FHash, FBytes);
    FHeldFor.clear();
    FHeldNames.clear();
  }
  const std::vector<int32_t> guests = FSession.Guests();
  for (const int32_t id : guests) {
    if (ATo != 0 && id != ATo) continue;
    FOfferedTo.insert(id);
    FWaits[id] = TWait{now, false};
  }
  Send(ATo, {BuildCourseOffer(FHash, static_cast<uint32_t>(FBytes->size()), FName)});
}

void TCourseSharing::Message(const int32_t AFrom, const uint8_t* AData, const std::size_t ASize) {
  // A guest that left over the course takes nothing more while its session closes.
  if (!FSession.Open() || FLeft) return;
  const std::optional<TCourseMessage> message = ParseCourseMessage(AData, ASize);
  if (!message) return;
  const bool host = FSession.IsHost();
  switch (message->Type) {
    case TCourseMessageType::Offer:
    case TCourseMessageType::Piece:
      if (!host && AFrom == FSession.HostId()) GuestMessage(*message);
      break;
    case TCourseMessageType::Request: {
      if (!host || message->Hash != FServer.Hash() || FOfferedTo.count(AFrom) == 0) break;
      // One that asks after it was taken for an older build, or after it said it had the
      // course, is waited for again, from now on: its asking cannot put off being sent away.
      const auto wait = FWaits.try_emplace(AFrom, TWait{FClock.TickCount(), false}).first;
      if (!wait->second.Answered && FRestartHeld && FHeldFor.count(AFrom) != 0) {
        FHost.Say("Waiting for " + NamesOf({AFrom}) + " to receive the course");
      }
      wait->second.Answered = true;
      FServer.Request(AFrom, message->Hash);
      break;
    }
    case TCourseMessageType::Ready:
      if (host && message->Hash == FServer.Hash()) GuestDone(AFrom);
      break;
    case TCourseMessageType::Refuse:
      if (!host || FWaits.find(AFrom) == FWaits.end()) break;
      FHost.Say(NamesOf({AFrom}) + " cannot race " + FName);
      GuestDone(AFrom);
      break;
  }
}

std::string TCourseSharing::NamesOf(const std::vector<int32_t>& AIds) const {
  std::string names;
  for (const int32_t id : AIds) names += (names.empty() ? "" : ", ") + ShownText(FSession.PlayerName(id));
  return names;
}

void TCourseSharing::GuestDone(const int32_t AId) {
  // Its transfer, if any, runs on: saying it is done is no way around the pace of requests.
  FWaits.erase(AId);
  ReleaseHeldRestart();
}

void TCourseSharing::ReleaseHeldRestart() {
  if (!FRestartHeld) return;
  const bool waiting = std::any_of(FWaits.begin(), FWaits.end(), [this](const auto& entry) {
    return FHeldFor.count(entry.first) != 0;
  });
  if (waiting) return;
  FRestartHeld = false;
  FHost.RestartRace();
}

bool TCourseSharing::HoldRestart() {
  if (!FSession.IsHost() || FRestartHeld) return FRestartHeld;
  std::vector<int32_t> named;
  bool any = false;
  for (const auto& [id, wait] : FWaits) {
    // A guest that left and came back is a new id under its old name.
    if (FHeldFor.count(id) != 0 || FHeldNames.count(FSession.PlayerName(id)) != 0) continue;
    any = true;
    // One that has not answered yet may have the file: it is waited for, but not named.
    if (wait.Answered) named.push_back(id);
  }
  if (!any) return false;
  for (const auto& [id, wait] : FWaits) {
    FHeldFor.insert(id);
    FHeldNames.insert(FSession.PlayerName(id));
  }
  FRestartHeld = true;
  if (!named.empty()) FHost.Say("Waiting for " + NamesOf(named) + " to receive the course");
  return true;
}

void TCourseSharing::BecameHost() {
  // A new host keeps the course of the race and offers it, so a transfer the old host left
  // unfinished starts again from here.
  if (FReceiver) FReceiver->Reset();
  FWaits.clear();
  FOfferedTo.clear();
  Offer(0);
}

void TCourseSharing::Service() {
  const bool open = FSession.Open();
  if (!open) {
    if (FWasOpen) Reset();
    FWasOpen = false;
    return;
  }
  FWasOpen = true;
  if (FSession.IsHost()) {
    ServiceHost();
  } else {
    ServiceGuest();
  }
}

void TCourseSharing::ServiceHost() {
  const std::vector<int32_t> guests = FSession.Guests();
  const auto listed = [&guests](int32_t id) { return std::find(guests.begin(), guests.end(), id) != guests.end(); };
  // Newcomers hear of the course before they join the race.
  for (const int32_t id : guests) {
    if (FOfferedTo.count(id) == 0) Offer(id);
  }
  const uint32_t now = FClock.TickCount();
  for (auto it = FWaits.begin(); it != FWaits.end();) {
    const int32_t id = it->first;
    const uint32_t waited = now - it->second.Since;
    if (!listed(id)) {
      FServer.Forget(id);
      it = FWaits.erase(it);  // gone
    } else if (!it->second.Answered && waited > kSilentGuestTime) {
      it = FWaits.erase(it);
    } else if (waited > kCourseWaitLimit) {
      FHost.Say(NamesOf({id}) + " did not get the course in time and was sent away");
      FSession.Send(id, BuildTextMessage(mkNotice, "The course did not arrive in time"));
      FServer.Forget(id);
      FLeaving.emplace(id, now);
      it = FWaits.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = FOfferedTo.begin(); it != FOfferedTo.end();) {
    if (listed(*it)) {
      ++it;
    } else {
      FServer.Forget(*it);
      it = FOfferedTo.erase(it);
    }
  }
  // The guest goes once it has the notice (or could have had it), so it hears why. Sending it
  // away raises the session's events here: our lists are settled by now.
  std::vector<int32_t> goNow;
  for (auto it = FLeaving.begin(); it != FLeaving.end();) {
    if (!listed(it->first)) {
      it = FLeaving.erase(it);
    } else if (FSession.UnsentBytes(it->first) == 0 || now - it->second > kNoticeTime) {
      goNow.push_back(it->first);
      it = FLeaving.erase(it);
    } else {
      ++it;
    }
  }
  for (const int32_t id : goNow) FSession.SendAway(id);

  std::map<int32_t, std::vector<std::vector<uint8_t>>> batches;
  for (TCoursePieceOut& piece : FServer.Pump([this](int32_t id) { return FSession.UnsentBytes(id); })) {
    batches[piece.To].push_back(std::move(piece.Message));
  }
  for (auto& [id, messages] : batches) Send(id, std::move(messages));
  ReleaseHeldRestart();
}

void TCourseSharing::ServiceGuest() {
  const uint32_t now = FClock.TickCount();
  TakePendingOffer();
  if (FReceiver && !FLeft) TakeStep(FReceiver->Service());
  if (FOfferSeen) return;
  if (!FJoinedAt) FJoinedAt = now;
  if (now - *FJoinedAt <= kSilentGuestTime) return;
  // A host of a build that hands out no course races the default one.
  FOfferSeen = true;
  FHost.RaceDefaultCourse();
}

void TCourseSharing::GuestMessage(const TCourseMessage& AMessage) {
  if (AMessage.Type == TCourseMessageType::Offer) {
    // A host that says one course after another costs a guest one look (or one course placed)
    // every kOfferInterval at most: the newest offer waits for its turn, older ones are gone.
    FOfferSeen = true;
    FPendingOffer = AMessage;
    TakePendingOffer();
    return;
  }
  if (FReceiver) TakeStep(FReceiver->Piece(AMessage));
}

void TCourseSharing::TakePendingOffer() {
  const uint32_t now = FClock.TickCount();
  if (!FPendingOffer || (FOfferTakenAt && now - *FOfferTakenAt < kOfferInterval)) return;
  FOfferTakenAt = now;
  const TCourseMessage offer = std::move(*FPendingOffer);
  FPendingOffer.reset();
  TakeOffer(offer);
}

void TCourseSharing::TakeOffer(const TCourseMessage& AOffer) {
  if (!FReceiver) {
    FReceiver = std::make_unique<TCourseReceiver>(FClock, FHost.CacheFolder(), [this](const std::string& AHash) {
      // The player's courses are read once a session, however many offers come.
      if (!FLocalCourses) FLocalCourses = FHost.LocalCourses();
      const auto it = FLocalCourses->find(AHash);
      return it == FLocalCourses->end() ? std::string() : it->second;
    });
  }
  // The course raced already: no file to look at, however often the host says so.
  if (AOffer.Hash == FHash) {
    FReceiver->Reset();
    FName = ShownText(AOffer.Name, kMaxCourseNameChars);
    FHost.NameCourse(FName, FHash);
    Send(FSession.HostId(), {BuildCourseReady(FHash)});
    return;
  }
  const TCourseStep step = FReceiver->Offer(AOffer);
  if (step.Action == TCourseStep::TAction::Request) FHost.Say("Receiving course " + FReceiver->Name() + "\xE2\x80\xA6");
  TakeStep(step);
}

void TCourseSharing::TakeStep(const TCourseStep& AStep) {
  switch (AStep.Action) {
    case TCourseStep::TAction::None: break;
    case TCourseStep::TAction::Request: Send(FSession.HostId(), {BuildCourseRequest(FReceiver->Hash())}); break;
    case TCourseStep::TAction::Use: {
      // The host's course was checked as the loader checks it; a file that fails to load all
      // the same is refused like a bad one.
      if (FHash == FReceiver->Hash() || FHost.LoadCourse(AStep.File)) {
        // The host's name for it: a received copy is filed under its hash.
        FHost.NameCourse(FReceiver->Name(), FReceiver->Hash());
        FName = FReceiver->Name();
        Send(FSession.HostId(), {BuildCourseReady(FReceiver->Hash())});
      } else {
        LeaveOverCourse("The host's course " + FReceiver->Name() + " cannot be loaded");
      }
      break;
    }
    case TCourseStep::TAction::Fail: LeaveOverCourse(AStep.Reason); break;
  }
}

void TCourseSharing::LeaveOverCourse(const std::string& AReason) {
  FHost.Say(AReason);
  Send(FSession.HostId(), {BuildCourseRefuse(FReceiver->Hash(), AReason)});
  FReceiver->Reset();
  FPendingOffer.reset();
  FLeft = true;
  FHost.LeaveSession();
}

}  // namespace velmora
