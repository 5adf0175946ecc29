#pragma once
#include <memory>

#include "game/course_sharing.h"

namespace velmora {

class TfrmMain;

// The course hand-out as the main window holds it: the hand-out itself, with the session
// reached through the window's network module and the game through the window.
class TWindowCourseSharing {
 public:
  explicit TWindowCourseSharing(TfrmMain& AWindow);
  ~TWindowCourseSharing();
  TCourseSharing& Sharing() { return *FSharing; }

 private:
  std::unique_ptr<ICourseSessionPort> FSession;
  std::unique_ptr<ICourseHost> FHost;
  std::unique_ptr<TCourseSharing> FSharing;
};

}  // namespace velmora
