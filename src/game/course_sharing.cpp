// The host's course in a network game: the host tells every guest which course the race is
// on, sends it to a guest that lacks it, and starts no race until every guest has it; a guest
// takes it, or leaves when it cannot race it.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/content_hash.h"
#include "common/data_folder.h"
#include "common/error_handler.h"
#include "game/main_window.h"
#include "net/course_messages.h"
#include "net/course_transfer.h"
#include "net/net_messages.h"
#include "net/network_module.h"
#include "net/session.h"

namespace velmora {

namespace {

// A guest that has not answered an offer at all after this long is of a build that knows
// nothing of courses: it races what it has.
constexpr uint32_t kSilentGuestTime = 5000;  // ms
// A guest still without the course after this long is sent away, so the others can race.
constexpr uint32_t kCourseWaitLimit = 60000;  // ms

// A course file of the player's own (or the game's) with that hash, or "".
std::string FindListedCourse(const std::string& AHash) {
  for (const TCourseEntry& entry : ListCourses(DataFolder(), UserCoursesFolder())) {
    if (entry.Ok() && entry.Hash == AHash) return entry.File;
  }
  return "";
}

}  // namespace

bool TfrmMain::CourseWaiting() const { return FCourseReceiver && FCourseReceiver->Receiving(); }

void TfrmMain::ConnectCourseSharing() {
  if (!dm) return;
  dm->OnCourseMessage = [this](int32_t AFromID, const uint8_t* AData, size_t ASize) {
    Guarded([&] { NetCourseMessage(AFromID, AData, ASize); });
  };
}

void TfrmMain::SendCourseMessages(int32_t AToID, std::vector<std::vector<uint8_t>> AMessages) {
  if (!dm || !dm->SessionOpen()) return;
  if (TamperCourseMessagesForTesting) TamperCourseMessagesForTesting(AMessages);
  for (const std::vector<uint8_t>& message : AMessages) dm->Session().Send(static_cast<TPlayerId>(AToID), message);
}

std::optional<std::string> TfrmMain::HostCourseBytes() const {
  if (CourseBytesForTesting) return CourseBytesForTesting;
  std::optional<std::string> bytes = ReadSmallFile(FCourseFile, kMaxCourseFileBytes);
  // A file changed on disk since it was loaded is not the course raced here.
  if (!bytes || ContentHash(*bytes) != FCourseHash) return std::nullopt;
  return bytes;
}

void TfrmMain::OfferCourse(int32_t AToID) {
  if (!IsHost() || FCourseHash.empty()) return;
  const uint32_t now = FClock.TickCount();
  if (AToID == static_cast<int32_t>(TSession::AllPlayers)) FCourseOfferedTo.clear();
  if (std::find(FCourseOfferedTo.begin(), FCourseOfferedTo.end(), AToID) == FCourseOfferedTo.end()) {
    FCourseOfferedTo.push_back(AToID);
  }
  for (const TSessionPlayer& player : dm->Session().Players()) {
    const auto id = static_cast<int32_t>(player.Id);
    if (AToID == static_cast<int32_t>(TSession::AllPlayers) &&
        std::find(FCourseOfferedTo.begin(), FCourseOfferedTo.end(), id) == FCourseOfferedTo.end()) {
      FCourseOfferedTo.push_back(id);
    }
  }
  const std::optional<std::string> bytes = HostCourseBytes();
  if (!bytes) return;
  FOfferedCourseHash = ContentHash(*bytes);
  // Everyone offered is waited for, until they answer.
  for (const TSessionPlayer& player : dm->Session().Players()) {
    const auto id = static_cast<int32_t>(player.Id);
    if (player.HostDriven || player.Id == dm->Session().LocalPlayerId()) continue;
    if (AToID != static_cast<int32_t>(TSession::AllPlayers) && id != AToID) continue;
    FGuestsWithoutCourse[id] = TGuestCourseWait{now, false};
  }
  SendCourseMessages(AToID, {BuildCourseOffer(FOfferedCourseHash, static_cast<uint32_t>(bytes->size()), FCourseName)});
}

void TfrmMain::NetCourseMessage(int32_t AFromID, const uint8_t* AData, size_t ASize) {
  // A guest that has left (its session closes a moment later) takes nothing more.
  if (!dm || GameMode() == kGameModeNone) return;
  const std::optional<TCourseMessage> message = ParseCourseMessage(AData, ASize);
  if (!message) return;
  const bool fromHost = AFromID == static_cast<int32_t>(dm->Session().HostPlayerId());
  switch (message->Type) {
    case TCourseMessageType::Offer:
    case TCourseMessageType::Piece:
      if (!IsHost() && fromHost) GuestCourseMessage(*message);
      break;
    case TCourseMessageType::Request:
      if (!IsHost() || message->Hash != FOfferedCourseHash) break;
      if (auto wait = FGuestsWithoutCourse.find(AFromID); wait != FGuestsWithoutCourse.end()) wait->second.Answered = true;
      if (const std::optional<std::string> bytes = HostCourseBytes(); bytes && ContentHash(*bytes) == message->Hash) {
        SendCourseMessages(AFromID, BuildCoursePieces(message->Hash, *bytes));
      }
      break;
    case TCourseMessageType::Ready:
      if (IsHost() && message->Hash == FOfferedCourseHash) GuestDoneWithCourse(AFromID);
      break;
    case TCourseMessageType::Refuse:
      if (!IsHost()) break;
      AddMessage(dm->Session().PlayerName(static_cast<TPlayerId>(AFromID)) + " cannot race " + FCourseName);
      GuestDoneWithCourse(AFromID);
      break;
  }
}

void TfrmMain::GuestDoneWithCourse(int32_t APlayerID) {
  FGuestsWithoutCourse.erase(APlayerID);
  // The restart held for the course goes ahead the moment the last guest is done.
  if (FRestartWaitsForCourse && FGuestsWithoutCourse.empty()) {
    FRestartWaitsForCourse = false;
    RestartRace();
  }
}

void TfrmMain::ServiceGuestWithoutOffer() {
  if (FCourseOfferSeen) return;
  const uint32_t now = FClock.TickCount();
  if (!FJoinedAt) FJoinedAt = now;
  if (now - *FJoinedAt <= kSilentGuestTime) return;
  // A host of a build that hands out no course races the default one.
  FCourseOfferSeen = true;
  if (FCourseHash != DescribeCourseFile(kCourseFileName).Hash && LoadCourse(kCourseFileName)) {
    AddMessage("The host races " + FCourseName);
  }
}

void TfrmMain::GuestCourseMessage(const TCourseMessage& AMessage) {
  if (AMessage.Type == TCourseMessageType::Offer) FCourseOfferSeen = true;
  if (!FCourseReceiver) {
    FCourseReceiver = std::make_unique<TCourseReceiver>(CourseCacheFolder(), FindListedCourse);
  }
  const TCourseStep step = AMessage.Type == TCourseMessageType::Offer ? FCourseReceiver->Offer(AMessage)
                                                                       : FCourseReceiver->Piece(AMessage);
  const int32_t host = static_cast<int32_t>(dm->Session().HostPlayerId());
  switch (step.Action) {
    case TCourseStep::TAction::None: break;
    case TCourseStep::TAction::Request:
      AddMessage("Receiving course " + AMessage.Name + "\xE2\x80\xA6");
      SendCourseMessages(host, {BuildCourseRequest(AMessage.Hash)});
      break;
    case TCourseStep::TAction::Use: {
      // The host's course was checked as the loader checks it; a file that fails to load all
      // the same is refused like a bad one.
      const bool ready = FCourseHash == FCourseReceiver->Hash() || LoadCourse(step.File);
      if (ready) {
        // The host's name for it: a received copy is filed under its hash.
        FCourseName = FCourseReceiver->Name();
        FCourseHash = FCourseReceiver->Hash();
        SendCourseMessages(host, {BuildCourseReady(FCourseHash)});
      } else {
        LeaveOverCourse(FCourseReceiver->Hash(), "The host's course " + FCourseReceiver->Name() + " cannot be loaded");
      }
      break;
    }
    case TCourseStep::TAction::Fail: LeaveOverCourse(FCourseReceiver->Hash(), step.Reason); break;
  }
}

void TfrmMain::LeaveOverCourse(const std::string& AHash, const std::string& AReason) {
  AddMessage(AReason);
  SendCourseMessages(static_cast<int32_t>(dm->Session().HostPlayerId()), {BuildCourseRefuse(AHash, AReason)});
  if (FCourseReceiver) FCourseReceiver->Reset();
  // As End Net Game: the world and the settings stay as they are.
  GLbtnJoinNetGameButtonClick();
  ShowMenu(true);
}

void TfrmMain::NetCourseHostChanged() {
  if (!dm) return;
  const bool host = IsHost();
  if (host && !FWasCourseHost) {
    // A new host keeps the course of the race and offers it, so a transfer the old host left
    // unfinished starts again from here.
    if (FCourseReceiver) FCourseReceiver->Reset();
    FGuestsWithoutCourse.clear();
    OfferCourse(static_cast<int32_t>(TSession::AllPlayers));
  }
  FWasCourseHost = host;
}

void TfrmMain::ServiceCourseSharing() {
  if (!dm || !dm->SessionOpen()) {
    FGuestsWithoutCourse.clear();
    FRestartWaitsForCourse = false;
    FWasCourseHost = false;
    FCourseOfferedTo.clear();
    FCourseOfferSeen = false;
    FJoinedAt.reset();
    if (FCourseReceiver) FCourseReceiver->Reset();
    return;
  }
  NetCourseHostChanged();
  if (!IsHost()) {
    ServiceGuestWithoutOffer();
    return;
  }
  // Newcomers hear of the course before they join the race.
  for (const TSessionPlayer& player : dm->Session().Players()) {
    const auto id = static_cast<int32_t>(player.Id);
    if (player.HostDriven || player.Id == dm->Session().LocalPlayerId()) continue;
    if (std::find(FCourseOfferedTo.begin(), FCourseOfferedTo.end(), id) == FCourseOfferedTo.end()) OfferCourse(id);
  }
  const uint32_t now = FClock.TickCount();
  for (auto it = FGuestsWithoutCourse.begin(); it != FGuestsWithoutCourse.end();) {
    const auto id = static_cast<TPlayerId>(it->first);
    const std::string name = dm->Session().PlayerName(id);
    const uint32_t waited = now - it->second.Since;
    if (name.empty()) {
      it = FGuestsWithoutCourse.erase(it);  // gone
    } else if (!it->second.Answered && waited > kSilentGuestTime) {
      it = FGuestsWithoutCourse.erase(it);
    } else if (waited > kCourseWaitLimit) {
      AddMessage(name + " did not get the course in time and was sent away");
      dm->Session().Send(id, BuildTextMessage(mkNotice, "The course did not arrive in time"));
      it = FGuestsWithoutCourse.erase(it);
    } else {
      ++it;
    }
  }
  if (FRestartWaitsForCourse && FGuestsWithoutCourse.empty()) GuestDoneWithCourse(0);
}

bool TfrmMain::HoldRestartForCourse() {
  if (!IsHost() || FGuestsWithoutCourse.empty()) return false;
  if (!FRestartWaitsForCourse) {
    std::string names;
    for (const auto& [id, wait] : FGuestsWithoutCourse) {
      names += (names.empty() ? "" : ", ") + dm->Session().PlayerName(static_cast<TPlayerId>(id));
    }
    AddMessage("Waiting for " + names + " to receive the course");
  }
  FRestartWaitsForCourse = true;
  return true;
}

}  // namespace velmora
