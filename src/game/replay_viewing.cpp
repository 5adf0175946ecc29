#include "game/replay_viewing.h"

#include "game/help_form.h"
#include "input/key_codes.h"
#include "game/main_window.h"
#include "scene/hud_text.h"

namespace velmora {

namespace {

constexpr double kScrubStep = 5.0;  // s per Left / Right
constexpr size_t kEventLines = 4;
constexpr glm::vec2 kTimeLinePosition{5.0f, 5.0f};    // pixels
constexpr glm::vec2 kStandingsPosition{5.0f, 30.0f};  // pixels
constexpr glm::vec4 kTimeLineColour{1.0f, 0.9f, 0.3f, 1.0f};
constexpr float kKeysLineFromBottom = 23.0f;  // pixels: one line and a margin

}  // namespace

TReplayViewing::TReplayViewing(TfrmMain& AMain, TReplay AReplay) : FMain(AMain), FPlayer(std::move(AReplay)) {
  TSceneNode& root = FMain.GLScene1.Objects();
  HUDtxtTimeLine = root.AddNewChild<THUDText>();
  HUDtxtTimeLine->TextPosition = kTimeLinePosition;
  HUDtxtTimeLine->ModulateColor = kTimeLineColour;
  HUDtxtStandings = root.AddNewChild<THUDText>();
  HUDtxtStandings->TextPosition = kStandingsPosition;
  // The viewer's keys, at the foot of the view: nothing else there tells them.
  HUDtxtKeys = root.AddNewChild<THUDText>();
  HUDtxtKeys->Text = ReplayKeyHelpLine();
  HUDtxtKeys->ModulateColor = kTimeLineColour;
  // The race's own messages would print over the time line.
  if (FMain.HUDtxt) FMain.HUDtxt->Visible = false;

  TGLCarGameWorld& world = FMain.GLCarGameWorld1;
  FPlayer.PrepareWorld(world);
  for (int i = 0; i < world.CarCount(); ++i) {
    // The replay's cars go where the recording says, not round the course: they look for no
    // waypoint, so they count no laps and raise no lap messages of their own.
    world.CarByIndex(i)->NextWaypoint = -1;
  }
  Follow(0);
  Show();
}

TReplayViewing::~TReplayViewing() {
  TGLCarGameWorld& world = FMain.GLCarGameWorld1;
  while (world.CarCount() > 0) world.RemoveCar(world.CarCount() - 1);
  FMain.SpawnCar();
  if (FMain.HUDtxt) FMain.HUDtxt->Visible = true;
  HUDtxtTimeLine->Free();
  HUDtxtStandings->Free();
  HUDtxtKeys->Free();
}

void TReplayViewing::Follow(int ACarIndex) {
  const int cars = static_cast<int>(FPlayer.Replay().Cars.size());
  if (cars == 0) return;
  // Wraps in both directions: with 3 cars, -1 % 3 is -1, plus 3 is 2, the last car; 3 gives 0, the
  // first.
  FFollowed = (ACarIndex % cars + cars) % cars;
  FMain.SetLocalCar(FPlayer.Replay().Cars[static_cast<size_t>(FFollowed)].CarID);
}

void TReplayViewing::Frame(double ADeltaTime) {
  FPlayer.Advance(ADeltaTime);
  Show();
}

void TReplayViewing::Show() {
  FPlayer.ApplyTo(FMain.GLCarGameWorld1);
  // The world steps cars by their speed; here the recording alone moves them.
  for (int i = 0; i < FMain.GLCarGameWorld1.CarCount(); ++i) FMain.GLCarGameWorld1.CarByIndex(i)->FSpeed = 0;
  const TReplay& replay = FPlayer.Replay();
  HUDtxtTimeLine->Text = "Replay " + replay.CourseName + "  " + FPlayer.TimeLineText() + "  camera: " +
                         replay.Cars[static_cast<size_t>(FFollowed)].Name;
  std::string text;
  for (const std::string& line : FPlayer.StandingsAt()) text += line + "\r\n";
  text += "\r\n";
  for (const std::string& line : FPlayer.RecentEvents(kEventLines)) text += line + "\r\n";
  HUDtxtStandings->Text = std::move(text);
  HUDtxtKeys->TextPosition = {kTimeLinePosition.x, static_cast<float>(FMain.ViewHeight) - kKeysLineFromBottom};
}

bool TReplayViewing::KeyDown(uint16_t AKey) {
  switch (AKey) {
    // Returns without Show: TRaceKeeping::ViewerKeyDown checks Done and destroys this object once
    // the call is back.
    case VK_ESCAPE: FDone = true; return true;
    case VK_RETURN: FPlayer.TogglePause(); break;
    case VK_LEFT: FPlayer.SeekBy(-kScrubStep); break;
    case VK_RIGHT: FPlayer.SeekBy(kScrubStep); break;
    case VK_UP: FPlayer.Faster(); break;
    case VK_DOWN: FPlayer.Slower(); break;
    case VK_TAB: Follow(FFollowed + 1); break;
    default: return false;
  }
  // Shows a seek or a change of car at once instead of at the next Frame.
  Show();
  return true;
}

bool TReplayViewing::KeyPress(char AKey) {
  switch (AKey) {
    case ' ': FPlayer.TogglePause(); break;
    case ',': FPlayer.StepFrames(-1); break;
    case '.': FPlayer.StepFrames(1); break;
    case '[': Follow(FFollowed - 1); break;
    case ']': Follow(FFollowed + 1); break;
    default: return false;
  }
  Show();
  return true;
}

}  // namespace velmora
