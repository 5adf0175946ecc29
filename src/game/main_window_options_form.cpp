// The options form: the player's name, the controls, the voice, the sound, the computer
// drivers, the window, the car body and the ghost of the best lap, each written to the settings file the moment it
// changes, so the next start finds them as they were left.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/settings.h"
#include "common/string_convert.h"
#include "common/video_settings.h"
#include "game/caption_fit.h"
#include "game/form_controls.h"
#include "game/main_window.h"
#include "game/option_settings.h"
#include "game/race_keeping.h"
#include "game/text_field.h"
#include "game/voice_choice.h"
#include "net/network_module.h"
#include "net/session_protocol.h"
#include "world/car.h"

namespace velmora {

namespace {

constexpr float kRowWidth = 340.0f;   // pixels: a voice's whole name fits
constexpr float kRowHeight = 25.0f;   // pixels
constexpr float kControlRowsHeight = 4 * kRowHeight * 1.09f;  // pixels: the controls' rows
constexpr float kViewQualityRowsHeight = 55.0f;  // pixels: the Resolution and Detail rows
constexpr float kMenuRowStep = 1.09f;  // rows of the menu layout stand this many heights apart
constexpr int kVolumeStep = 10;       // % per press
// A click on the voice row crosses a language at a time; the arrows step one voice.
constexpr int kNextLanguage = 2;
constexpr char kBackspace = 8;
// Room to type; the name is cut to what the session carries when it is kept.
constexpr size_t kMaxTypedNameLength = 2 * MaxNameSize;

// Steps through a range, wrapping at both ends.
int Wrap(int value, int step, int min, int max) {
  const int span = max - min + 1;
  return min + ((value - min + step) % span + span) % span;
}

// The next step of kVolumeStep % up or down; a volume between steps (typed into the file)
// goes to the next step on that side. Down stops at silence. Up from full volume comes round
// to the quietest sound, never to silence: a click on the row must not mute the game.
int NextVolume(int volume, int step) {
  constexpr int steps = 100 / kVolumeStep;
  const int level = step > 0 ? volume / kVolumeStep : (volume + kVolumeStep - 1) / kVolumeStep;
  if (step < 0) return std::max(level - 1, 0) * kVolumeStep;
  return (level >= steps ? 1 : level + 1) * kVolumeStep;
}

const char* ShownBodyName(int32_t carType) {
  switch (carType) {
    case kCarTypeWagon: return "Wagon";
    case kCarTypeVan: return "Van";
    default: return "Sedan";
  }
}

// Sedan, Wagon, Van, in the order the car selection shows them.
int32_t NextBody(int32_t carType, int step) {
  constexpr int32_t order[] = {kCarTypeSedan, kCarTypeWagon, kCarTypeVan};
  const auto at = std::find(std::begin(order), std::end(order), carType);
  const int index = at == std::end(order) ? 0 : static_cast<int>(at - std::begin(order));
  return order[Wrap(index, step, 0, 2)];
}

int32_t BodyOf(const TGameCar& car) {
  if (dynamic_cast<const TGameCarWagon*>(&car)) return kCarTypeWagon;
  if (dynamic_cast<const TGameCarVan*>(&car)) return kCarTypeVan;
  return kCarTypeSedan;
}

int ReadControlSetting() {
  EnsureSetting("controls", "control_set_nr", "0");
  return StrToIntDef(ReadSetting("controls", "control_set_nr"), 0) == 1 ? 1 : 0;
}

int ReadVoiceSetting() {
  EnsureSetting("General", "SpeechEngine", "-1");
  return StrToIntDef(ReadSetting("General", "SpeechEngine"), 0);
}

// The name row while it is typed: the name in brackets while it is selected (the next key
// replaces it), else with the caret after it.
std::string NameRowCaption(const std::string& typed, bool selected) {
  return "Name: " + (selected ? "[" + typed + "]" : typed + "_");
}

std::string ReadNameSetting() {
  EnsureSetting("player", "name", "Player");
  return CleanPlayerName(ReadSetting("player", "name"));
}

}  // namespace

void TfrmMain::CreateOptionsForm() {
  if (!GLDummyCubeGUI || GLfrmOptions) return;
  // Laid out as a menu: one row per setting, the rows placed by the layout pass.
  GLfrmOptions = MakeForm(*GLDummyCubeGUI, "Options", kRowWidth + 40, 347 + kControlRowsHeight + kViewQualityRowsHeight);
  const auto row = [this](TGuiButton*& button) {
    button = MakeButton(*GLfrmOptions, "", kDesignLeft, kDesignTop, kRowWidth, kRowHeight, {});
    TGuiButton* const self = button;
    button->OnButtonClick = [this, self] { ChangeOption(self, +1); };
  };
  for (TGuiButton** button : {&GLbtnOptName, &GLbtnOptControls, &GLbtnOptVoice, &GLbtnOptVolume,
                              &GLbtnOptDrivers, &GLbtnOptSkill, &GLbtnOptFullScreen, &GLbtnOptVsync,
                              &GLbtnOptCar, &GLbtnOptGhost}) {
    row(*button);
  }
  CreateControlOptions();
  // The 3D view's resolution and detail.
  ViewQualityRows.Create(*GLfrmOptions, kRowWidth, kRowHeight, [this](TGuiButton* self) { ChangeOption(self, +1); });
  row(GLbtnOptAccept);
  GLbtnOptAccept->Caption = "Accept";
  GLbtnOptVoice->OnButtonClick = [this] { ChangeOption(GLbtnOptVoice, kNextLanguage); };
  // How a race ends and the coast aid: rows of their own, Accept stays last.
  for (TGuiButton** button : {&GLbtnOptRaceEnds, &GLbtnOptCoastAid}) {
    row(*button);
    GLfrmOptions->Height += kRowHeight * kMenuRowStep;
  }
  UiScaleRow.Create(*GLfrmOptions, kRowWidth, kRowHeight, [this](TGuiButton* self) { ChangeOption(self, +1); });
  GLfrmOptions->Height += kRowHeight * kMenuRowStep;
  GLfrmOptions->MoveChildTo(GLbtnOptAccept, GLfrmOptions->Count() - 1);
}

void TfrmMain::CreateControlOptions() {
  FControlOptions = std::make_unique<TControlOptions>(Controls);
  FControlOptions->ControlSet = FControlSet;
  FControlOptions->CreateRows(*GLfrmOptions, *GLDummyCubeGUI, kRowWidth, kRowHeight, [this](TGuiButton* row) {
    row->OnButtonClick = [this, row] { ChangeOption(row, +1); };
  });
  FControlOptions->OnBack = [this] {
    FControlOptions->ShowControlsForm(false);
    if (FActiveForm == kActiveControls) FActiveForm = kActiveNone;
    ShowOptionsForm(true);
  };
}

void TfrmMain::ShowOptionsForm(bool Value) {
  if (!GLfrmOptions) return;
  if (!Value) {
    CommitTypedName();
    GLfrmOptions->Visible = false;
    if (FActiveForm == kActiveOptions) FActiveForm = kActiveNone;
    return;
  }
  FVoices = dm ? dm->ListVoices() : std::vector<std::string>{};
  if (TGameCar* car = GLCarGameWorld1.CarByID(LocalCarID)) FOptionsCarType = BodyOf(*car);
  for (int i = 0; i < GLfrmOptions->Count(); ++i) {
    if (GLfrmOptions->Children(i)->Kind() == TNodeKind::GuiButton) {
      static_cast<TGuiButton*>(GLfrmOptions->Children(i))->Release();
    }
  }
  RefreshOptionsForm();
  GLfrmOptions->Visible = true;
  FActiveForm = kActiveOptions;
}

void TfrmMain::RefreshOptionsForm() {
  if (!GLfrmOptions) return;
  GLbtnOptName->Caption = FTypingName ? NameRowCaption(FTypedName, FTypedNameSelected) : "Name: " + ReadNameSetting();
  GLbtnOptControls->Caption =
      ReadControlSetting() == 1 ? "Controls: Z/X and arrows" : "Controls: arrows";
  GLbtnOptVoice->Caption =
      FittedCaption("Voice: " + VoiceChoiceText(FVoices, FVoices.empty() ? kVoiceOff : ReadVoiceSetting()),
                    CharactersThatFit(kRowWidth));
  GLbtnOptVolume->Caption = "Sound volume: " + std::to_string(ReadSoundVolume()) + " %";
  GLbtnOptDrivers->Caption = "Computer drivers: " + std::to_string(ReadComputerDrivers());
  GLbtnOptSkill->Caption = "Driver skill: " + std::to_string(ReadComputerSkill());
  // The choice as stored: the window system may take a while to follow it.
  const bool fullScreen = ReadVideoSettings().FullScreen;
  GLbtnOptFullScreen->Caption = std::string("Full screen: ") + (fullScreen ? "on" : "off");
  GLbtnOptVsync->Caption = std::string("Wait for display: ") + (ReadVideoSettings().Vsync ? "on" : "off");
  GLbtnOptCar->Caption = std::string("Car: ") + ShownBodyName(FOptionsCarType) + " (Change)";
  GLbtnOptGhost->Caption = std::string("Ghost of best lap: ") + (ReadGhostSetting() ? "on" : "off");
  if (FControlOptions) FControlOptions->RefreshRows();
  ViewQualityRows.Refresh();
  UiScaleRow.Refresh();
  GLbtnOptRaceEnds->Caption = std::string("Race ends: ") + RaceEndRuleText(ReadRaceEndRule());
  GLbtnOptCoastAid->Caption = std::string("Coast to a stop: ") + (FCoastAid.On() ? "on" : "off");
}

void TfrmMain::GLbtnOptionsButtonClick() {
  UpdateMenuButtons();
  ShowMainMenuForm(false);
  ShowOptionsForm(true);
}

void TfrmMain::ChangeOption(TGuiButton* Row, int Step) {
  if (!GLfrmOptions || !Row) return;
  if (Row != GLbtnOptName) CommitTypedName();
  if (FControlOptions && FControlOptions->OpensControlsForm(Row)) {
    ShowOptionsForm(false);
    FControlOptions->ShowControlsForm(true);
    FActiveForm = kActiveControls;
    return;
  }
  if (FControlOptions && FControlOptions->ChangeRow(Row, Step)) return;
  if (Row == GLbtnOptName) {
    // Enter or a click starts typing; the next one (or leaving the row) keeps the name.
    if (FTypingName) {
      CommitTypedName();
    } else {
      FTypedName = ReadNameSetting();
      FTypedNameSelected = !FTypedName.empty();
      FTypingName = true;
    }
  } else if (Row == GLbtnOptControls) {
    const int set = Wrap(ReadControlSetting(), Step, 0, 1);
    WriteSetting("controls", "control_set_nr", std::to_string(set));
    ReadControlSet();
    Controls.ApplyControlSet(set);
  } else if (Row == GLbtnOptVoice) {
    const int value = NextVoiceSetting(FVoices, ReadVoiceSetting(), Step, std::abs(Step) >= kNextLanguage);
    WriteSetting("General", "SpeechEngine", std::to_string(value));
    if (dm) dm->SelectVoice(value);
  } else if (Row == GLbtnOptVolume) {
    const int volume = NextVolume(ReadSoundVolume(), Step);
    WriteSoundVolume(volume);
    if (SetSoundVolume) SetSoundVolume(volume);
  } else if (Row == GLbtnOptDrivers) {
    WriteComputerDrivers(Wrap(ReadComputerDrivers(), Step, 0, 5));
  } else if (Row == GLbtnOptSkill) {
    WriteComputerSkill(Wrap(ReadComputerSkill(), Step, 1, 3));
  } else if (Row == GLbtnOptFullScreen) {
    const bool fullScreen = !ReadVideoSettings().FullScreen;
    WriteFullScreen(fullScreen);
    if (SetFullScreen) SetFullScreen(fullScreen);
  } else if (Row == GLbtnOptVsync) {
    const bool vsync = !ReadVideoSettings().Vsync;
    WriteVsync(vsync);
    if (SetVsync) SetVsync(vsync);
  } else if (Row == GLbtnOptCar) {
    FOptionsCarType = NextBody(FOptionsCarType, Step);
  } else if (ViewQualityRows.Change(Row, Step)) {
  } else if (UiScaleRow.Change(Row, Step)) {
  } else if (Row == GLbtnOptGhost) {
    const bool ghost = !ReadGhostSetting();
    WriteGhostSetting(ghost);
    if (FRaceKeeping) FRaceKeeping->SetGhostEnabled(ghost);
  } else if (Row == GLbtnOptRaceEnds) {
    // Two choices: either step turns to the other.
    const bool everyCar = ReadRaceEndRule() == TRaceEndRule::EveryCarHome;
    WriteRaceEndRule(everyCar ? TRaceEndRule::AfterWinner : TRaceEndRule::EveryCarHome);
  } else if (Row == GLbtnOptCoastAid) {
    FCoastAid.SetOn(!FCoastAid.On());
  } else if (Row == GLbtnOptAccept) {
    if (TGameCar* car = GLCarGameWorld1.CarByID(LocalCarID); car && BodyOf(*car) != FOptionsCarType) {
      GLCarGameWorld1.ChangeCarType(car, FOptionsCarType);
      if (dm) dm->SendCarType(LocalCarID, FOptionsCarType);
    }
    WriteBodySetting(FOptionsCarType);
    Row->Release();
    ShowOptionsForm(false);
    ShowMainMenuForm(true);
    return;
  }
  // The row stays where the keyboard left it, ready for the next press.
  Row->Release();
  Row->Focused = true;
  RefreshOptionsForm();
}

void TfrmMain::OptionsKeyPress(char Key) {
  if (!FTypingName) return;
  if (Key == kBackspace) {
    EraseInField(FTypedName, FTypedNameSelected);
  } else if (static_cast<unsigned char>(Key) >= ' ') {
    TypeIntoField(FTypedName, FTypedNameSelected, Key, kMaxTypedNameLength);
  }
  // Only the name row changes while typing; the others would cost a read of the file each.
  GLbtnOptName->Caption = NameRowCaption(FTypedName, FTypedNameSelected);
}

void TfrmMain::CommitTypedName() {
  if (!FTypingName) return;
  FTypingName = false;
  // Cut and cleaned here, so the file and the session hold the same name.
  const std::string name = CleanPlayerName(FTypedName);
  WriteSetting("player", "name", name);
  if (dm) dm->PlayerName = name;
  RefreshOptionsForm();
}

}  // namespace velmora
