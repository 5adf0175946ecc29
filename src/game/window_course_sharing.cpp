/*
 * Ties course sharing to the main window through two adapters: one answers questions about the
 * session and sends through the network module, the other carries out what the sharing wants done
 * to the game. Incoming messages reach the sharing object through dm's OnCourseMessage, while the
 * window's methods at the end pass offers, servicing and the restart hold to it. Both adapters
 * hold a reference to the window, which must outlive them.
 */
#include "game/window_course_sharing.h"

#include "common/data_folder.h"
#include "common/error_handler.h"

#include "game/main_window.h"
#include "net/network_module.h"
#include "net/session.h"
#include "world/course_catalogue.h"

namespace velmora {

namespace {

// Looks dm up on each call, so the window may gain or lose it meanwhile. Without an open session
// the queries give false, empty or zero and sends are dropped; HostId makes no such test and needs
// dm to be set.
class TSessionOfWindow final : public ICourseSessionPort {
 public:
  explicit TSessionOfWindow(TfrmMain& AWindow) : FWindow(AWindow) {}
  bool Open() const override { return FWindow.dm && FWindow.dm->SessionOpen(); }
  bool IsHost() const override { return Open() && FWindow.dm->IsHost(); }
  int32_t HostId() const override { return static_cast<int32_t>(Session().HostPlayerId()); }
  std::vector<int32_t> Guests() const override {
    std::vector<int32_t> guests;
    if (!Open()) return guests;
    for (const TSessionPlayer& player : Session().Players()) {
      // Computer cars and this machine's own entry are no peers that need a course.
      if (player.HostDriven || player.Id == Session().LocalPlayerId()) continue;
      guests.push_back(static_cast<int32_t>(player.Id));
    }
    return guests;
  }
  std::string PlayerName(int32_t AId) const override {
    return Open() ? Session().PlayerName(static_cast<TPlayerId>(AId)) : std::string();
  }
  void Send(int32_t ATo, const std::vector<uint8_t>& AMessage) override {
    if (Open()) FWindow.dm->Session().Send(static_cast<TPlayerId>(ATo), AMessage);
  }
  std::size_t UnsentBytes(int32_t ATo) const override {
    return Open() ? Session().UnsentBytes(static_cast<TPlayerId>(ATo)) : 0;
  }
  void SendAway(int32_t AId) override {
    if (Open()) FWindow.dm->Session().SendAway(static_cast<TPlayerId>(AId));
  }

 private:
  const TSession& Session() const { return FWindow.dm->Session(); }
  TfrmMain& FWindow;
};

class TGameOfWindow final : public ICourseHost {
 public:
  explicit TGameOfWindow(TfrmMain& AWindow) : FWindow(AWindow) {}
  void Say(const std::string& AText) override { FWindow.AddMessage(AText); }
  bool LoadCourse(const std::string& AFile) override { return FWindow.LoadCourse(AFile); }
  void NameCourse(const std::string& AName, const std::string& AHash) override {
    FWindow.FCourseName = AName;
    FWindow.FCourseHash = AHash;
  }
  void RaceDefaultCourse() override {
    // The hash tells whether the default course is the one loaded already; only a different one is
    // loaded, and it is announced only if that works.
    if (FWindow.FCourseHash != DescribeCourseFile(TfrmMain::kCourseFileName).Hash &&
        FWindow.LoadCourse(TfrmMain::kCourseFileName)) {
      FWindow.AddMessage("The host races " + FWindow.FCourseName);
    }
  }
  void RestartRace() override { FWindow.RestartRace(); }
  void LeaveSession() override { FWindow.EndJoinedGame(); }
  std::map<std::string, std::string> LocalCourses() override {
    std::map<std::string, std::string> courses;
    for (const TCourseEntry& entry : ListCourses(DataFolder(), UserCoursesFolder())) {
      // Where two files have the same hash, emplace keeps the one listed first.
      if (entry.Ok()) courses.emplace(entry.Hash, entry.File);
    }
    return courses;
  }
  std::string CacheFolder() override { return CourseCacheFolder(); }

 private:
  TfrmMain& FWindow;
};

}  // namespace

// FSharing is declared last in the class, so it is built after the two objects it is given and
// destroyed before them.
TWindowCourseSharing::TWindowCourseSharing(TfrmMain& AWindow)
    : FSession(std::make_unique<TSessionOfWindow>(AWindow)),
      FHost(std::make_unique<TGameOfWindow>(AWindow)),
      FSharing(std::make_unique<TCourseSharing>(AWindow.Clock(), *FSession, *FHost)) {}

TWindowCourseSharing::~TWindowCourseSharing() = default;

}  // namespace velmora

// --- the window's part ----------------------------------------------------------------------

namespace velmora {

void TfrmMain::ConnectCourseSharing() {
  // Has to run once dm is set; before that it leaves the callback unconnected.
  if (!dm) return;
  dm->OnCourseMessage = [this](int32_t AFromID, const uint8_t* AData, size_t ASize) {
    Guarded([&] { CourseSharing->Sharing().Message(AFromID, AData, ASize); });
  };
}

void TfrmMain::OfferCourse(int32_t AToID) { CourseSharing->Sharing().Offer(AToID); }

void TfrmMain::ServiceCourseSharing() { CourseSharing->Sharing().Service(); }

bool TfrmMain::HoldRestartForCourse() { return CourseSharing->Sharing().HoldRestart(); }

bool TfrmMain::CourseWaiting() const { return CourseSharing->Sharing().Receiving(); }

}  // namespace velmora
