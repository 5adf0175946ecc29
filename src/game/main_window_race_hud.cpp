// The race display over the view: the local car's HUD line, the start hint, the players line
// while Tab is held, and the finish panel. What they say comes from game/race_display.h; this
// file only puts it on the scene's text nodes and form.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/car_names.h"
#include "game/form_controls.h"
#include "game/main_window.h"
#include "game/race_keeping.h"
#include "game/race_display.h"
#include "net/network_module.h"
#include "net/session.h"
#include "world/car.h"

namespace velmora {

namespace {

// Pixels. The HUD lines stand at the view's bottom-left, away from the messages at its top.
constexpr float kHudMargin = 5.0f;
constexpr float kHudLineHeight = 18.0f;

// The finish panel: one row per car under a heading row, notes (records, say) below them.
constexpr float kFinishTitle = 22.0f;
constexpr float kFinishPadding = 10.0f;
constexpr float kFinishRowHeight = 20.0f;
constexpr float kFinishGap = 8.0f;  // below the standings when they show
constexpr float kFinishTop = 100.0f;  // where the menus stand, when there are no standings
constexpr std::array<float, TfrmMain::kFinishColumns> kFinishColumnLeft{0.0f, 45.0f, 215.0f, 265.0f, 355.0f};
constexpr std::array<float, TfrmMain::kFinishColumns> kFinishColumnWidth{45.0f, 170.0f, 50.0f, 90.0f, 90.0f};
constexpr float kFinishWidth = 445.0f + 2 * kFinishPadding;
constexpr glm::vec4 kFinishHeadingColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kFinishWinnerColour{1.0f, 0.85f, 0.3f, 1.0f};  // gold
constexpr glm::vec4 kFinishRowColour{0.529f, 0.808f, 0.922f, 1.0f};  // sky blue

THUDText* AddHudLine(TSceneNode& root) {
  THUDText* text = root.AddNewChild<THUDText>();
  text->Visible = false;
  return text;
}

constexpr glm::vec4 kShadowColour{0.0f, 0.0f, 0.1f, 0.9f};
constexpr float kShadowOffset = 1.0f;  // pixels
constexpr std::array<glm::vec2, TfrmMain::kHudOutline> kOutlineOffsets{
    glm::vec2{-kShadowOffset, 0.0f}, glm::vec2{kShadowOffset, 0.0f}, glm::vec2{0.0f, -kShadowOffset},
    glm::vec2{0.0f, kShadowOffset}};

// ALine and its outline, the copies at AOutline .. AOutline + kHudOutline of the shadows.
void ShowLine(THUDText* line, THUDText* const* outline, const std::string& text, float top) {
  for (size_t i = 0; i <= TfrmMain::kHudOutline; ++i) {
    THUDText* node = i < TfrmMain::kHudOutline ? outline[i] : line;
    if (!node) continue;
    node->Visible = !text.empty();
    if (node->Text != text) node->Text = text;
    node->TextPosition = glm::vec2{kHudMargin, top} + (i < TfrmMain::kHudOutline ? kOutlineOffsets[i] : glm::vec2{});
  }
}

}  // namespace

void TfrmMain::CreateRaceDisplay() {
  if (HUDtxtRace) return;
  TSceneNode& root = GLScene1.Objects();
  HUDtxtRace = AddHudLine(root);
  HUDtxtHint = AddHudLine(root);
  HUDtxtPlayers = AddHudLine(root);
  GLfrmFinish = MakeForm(root, "Race result", kFinishWidth, 100.0f);
  GLfrmFinish->Visible = false;
  GLlblFinishNotes = MakeLabel(*GLfrmFinish, "", 0, 0, kFinishWidth - 2 * kFinishPadding, kFinishRowHeight);
  GLlblFinishNotes->DefaultColor = kFinishHeadingColour;
  // Among the other texts over the view, so the menus, which the layout puts near the root's
  // end, are drawn over all of them.
  for (THUDText*& shadow : FHudShadows) {
    shadow = AddHudLine(root);
    shadow->ModulateColor = kShadowColour;
  }
  if (HUDtxtSay && root.IndexOfChild(HUDtxtSay) >= 0) {
    int at = root.IndexOfChild(HUDtxtSay);
    // The shadows first: drawn under the lines.
    std::vector<TSceneNode*> nodes(FHudShadows.begin(), FHudShadows.end());
    nodes.insert(nodes.end(), {HUDtxtRace, HUDtxtHint, HUDtxtPlayers, GLfrmFinish});
    for (TSceneNode* node : nodes) root.MoveChildTo(node, ++at);
  }
}

std::string TfrmMain::DriverName(int32_t ACarID) const {
  TCarNameFacts facts;
  facts.CarId = ACarID;
  facts.Local = ACarID == LocalCarID;
  facts.PlayerName = dm ? dm->PlayerName : std::string();
  if (dm) {
    for (const TSessionPlayer& entry : dm->Session().Players()) {
      if (Tdm::CarIDOfRosterEntry(entry.Id) == ACarID) facts.RosterName = entry.Name;
    }
  }
  for (int i = 0; i < FComputerDrivers.Count(); ++i) {
    if (FComputerDrivers.Driver(i).CarID() == ACarID) facts.ComputerNumber = i + 1;
  }
  return CarName(facts);
}

std::vector<TRacerProgress> TfrmMain::RacersInOrder() const {
  std::vector<TRacerProgress> racers;
  const int32_t lastWaypoint = GLCarGameWorld1.LastWaypointIndex();
  for (int i = 0; i < GLCarGameWorld1.CarCount(); ++i) {
    TGameCar* car = GLCarGameWorld1.CarByIndex(i);
    if (!car) continue;
    TRacerProgress racer;
    racer.CarId = car->GetId();
    racer.Name = DriverName(racer.CarId);
    racer.LapTimes = car->LapTimes;
    // A car home rolls on over the line: laps past the race's own are no part of its result.
    if (racer.LapTimes.size() > static_cast<size_t>(std::max(0, GLCarGameWorld1.NumOfLaps))) {
      racer.LapTimes.resize(static_cast<size_t>(std::max(0, GLCarGameWorld1.NumOfLaps)));
    }
    racer.OnLap = car->LapStartTime != 0;
    // Past the last waypoint the car heads for the start line again: every waypoint is behind it.
    racer.WaypointsPassed = racer.OnLap && car->NextWaypoint == 0 ? lastWaypoint + 1 : car->NextWaypoint;
    racer.DistanceToNext = std::max(0.0, GLCarGameWorld1.DistanceToWaypoint(car, car->NextWaypoint));
    racer.HomePlace = FRaceEnd.HomePlace(racer.CarId);
    racer.Own = racer.CarId == LocalCarID;
    racers.push_back(std::move(racer));
  }
  return InRaceOrder(std::move(racers), GLCarGameWorld1.NumOfLaps);
}

void TfrmMain::UpdateRaceDisplay() {
  CreateRaceDisplay();
  const bool playing = GameMode() != kGameModeNone;
  const std::vector<TRacerProgress> order = playing ? RacersInOrder() : std::vector<TRacerProgress>{};
  const TGameCar* car = playing ? GLCarGameWorld1.CarByID(LocalCarID) : nullptr;

  // Bottom-up: the HUD line, the hint over it, the players over those.
  float top = static_cast<float>(ViewHeight) - kHudMargin - kHudLineHeight;
  std::string hud;
  std::string hudPlace;
  if (car) {
    TRaceHudInput input;
    input.LapsDone = car->LapCount();
    input.NumOfLaps = GLCarGameWorld1.NumOfLaps;
    input.CarCount = static_cast<int>(order.size());
    const auto at = std::find_if(order.begin(), order.end(), [&](const TRacerProgress& r) { return r.CarId == LocalCarID; });
    input.Position = static_cast<int>(at - order.begin()) + 1;
    if (car->LapStartTime != 0 && car->LapCount() < GLCarGameWorld1.NumOfLaps) {
      // The world's tick count wraps as the lap times do; the unsigned difference stays right.
      input.LapTimeMs = static_cast<double>(GLCarGameWorld1.Now() - static_cast<uint32_t>(car->LapStartTime));
    }
    input.Speed = car->FSpeed;
    hud = RaceHudText(input);
    hudPlace = RaceHudPlaceText(input);
  }
  ShowLine(HUDtxtRace, &FHudShadows[0], hud, top);
  if (!hud.empty()) top -= kHudLineHeight;

  std::string hint = FStartHint.Text(GameMode(), RunsTheRace(), FSelectCarOpen);
  // The hint names the restart's binding on the device the player holds.
  if (constexpr std::string_view restartKey = "F9: "; hint.starts_with(restartKey)) {
    hint = Controls.Hint(TControlAction::Restart, hint.substr(restartKey.size()));
  }
  ShowLine(HUDtxtHint, &FHudShadows[kHudOutline], hint, top);
  if (!hint.empty()) top -= kHudLineHeight;

  std::string players;
  if (playing && IsTabDown && IsTabDown()) {
    std::vector<std::string> names;
    for (const TRacerProgress& racer : order) names.push_back(racer.Name);
    players = PlayersLineText(names);
  }
  ShowLine(HUDtxtPlayers, &FHudShadows[2 * kHudOutline], players, top);

  const bool finished =
      playing && (GLCarGameWorld1.RaceState() == RS_Finished || (car && car->LapCount() >= GLCarGameWorld1.NumOfLaps));
  const std::vector<TFinishRow> rows = finished ? FinishRows(order, GLCarGameWorld1.NumOfLaps) : std::vector<TFinishRow>{};
  ShowFinishPanel(rows);

  if (OnDisplayLineShown) {
    // The HUD line's lap and place, not its clock and speed, which change every frame.
    std::vector<std::string> lines{hudPlace, hint, players};
    for (const TFinishRow& row : rows) {
      lines.push_back(row.Position + " " + row.Name + " " + row.Laps + " " + row.Total + " " + row.Best);
    }
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    if (all != FReportedDisplay) {
      FReportedDisplay = all;
      for (const std::string& line : lines) {
        if (!line.empty()) OnDisplayLineShown(line);
      }
    }
  }
}

void TfrmMain::ShowFinishPanel(const std::vector<TFinishRow>& ARows) {
  if (!GLfrmFinish) return;
  // A menu opened over the finish keeps it out of sight, as it does the standings.
  GLfrmFinish->Visible = !ARows.empty() && !MenuShown();
  if (ARows.empty()) return;

  while (FFinishCells.size() < ARows.size() + 1) {
    std::array<TGuiLabel*, kFinishColumns> cells{};
    for (size_t c = 0; c < kFinishColumns; ++c) {
      cells[c] = MakeLabel(*GLfrmFinish, "", 0, 0, kFinishColumnWidth[c], kFinishRowHeight);
    }
    FFinishCells.push_back(cells);
  }
  std::string notes;
  for (const std::string& note : FFinishNotes) notes += note + "\n";
  size_t noteLines = FFinishNotes.size();
  if (FRaceKeeping && FRaceKeeping->NewRecordThisRace()) {
    notes += "New record!\n";
    ++noteLines;
  }
  // Where this machine starts the next race, the panel says when.
  if (const std::optional<uint32_t> left = MsUntilAutoRestart(); left && GLCarGameWorld1.RaceState() == RS_Finished) {
    notes += RestartCountdownText(*left) + "\n";
    ++noteLines;
  }
  const float rowsHeight = static_cast<float>(ARows.size() + 1) * kFinishRowHeight;
  const float notesHeight = static_cast<float>(noteLines) * kFinishRowHeight;
  const float height = kFinishTitle + 2 * kFinishPadding + rowsHeight + notesHeight;
  const float width = static_cast<float>(ViewWidth);
  const float viewHeight = static_cast<float>(ViewHeight);
  // Under the standings when they show, and inside the view whatever its size.
  float top = kFinishTop;
  if (GLfrmResults && GLfrmResults->Visible) {
    top = GLfrmResults->Top + GLfrmResults->Height + kFinishGap;
    // A view too short for both keeps the panel, which says all the standings do and more,
    // rather than laying one over the other.
    if (top + height > viewHeight - kHudMargin) {
      GLfrmResults->Visible = false;
      top = kFinishTop;
    }
  }
  top = std::max(0.0f, std::min(top, viewHeight - kHudMargin - height));
  GLfrmFinish->Left = std::max(0.0f, width / 2 - kFinishWidth / 2);
  GLfrmFinish->Top = top;
  GLfrmFinish->Height = height;

  const float left = GLfrmFinish->Left + kFinishPadding;
  float rowTop = top + kFinishTitle + kFinishPadding;
  for (size_t r = 0; r < FFinishCells.size(); ++r) {
    const bool shown = r <= ARows.size();
    std::array<std::string, kFinishColumns> texts{"", "Name", "Laps", "Total", "Best"};
    if (r > 0 && shown) {
      const TFinishRow& row = ARows[r - 1];
      texts = {row.Position, row.Name, row.Laps, row.Total, row.Best};
    }
    glm::vec4 colour = r == 0 ? kFinishHeadingColour : (r == 1 ? kFinishWinnerColour : kFinishRowColour);
    if (r > 0 && shown && ARows[r - 1].Own) colour = kOwnRowColour;
    for (size_t c = 0; c < kFinishColumns; ++c) {
      TGuiLabel* cell = FFinishCells[r][c];
      cell->Visible = shown;
      cell->Caption = texts[c];
      cell->DefaultColor = colour;
      cell->Left = left + kFinishColumnLeft[c];
      cell->Top = rowTop;
    }
    if (shown) rowTop += kFinishRowHeight;
  }
  GLlblFinishNotes->Caption = notes;
  GLlblFinishNotes->Visible = !notes.empty();
  GLlblFinishNotes->Left = left;
  GLlblFinishNotes->Top = rowTop;
}

}  // namespace velmora
