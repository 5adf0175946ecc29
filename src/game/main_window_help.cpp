// The Help form in the window: opened by F1 or the main menu's Help, closed by its Back
// button, Escape or F1 again, which return the player to where they were.
#include "game/main_window.h"
#include "game/option_settings.h"
#include "net/network_module.h"
#include "world/car.h"

namespace velmora {

namespace {
// As the car selection's buttons name them.
std::string BodyName(const TGameCar& car) {
  if (dynamic_cast<const TGameCarWagon*>(&car)) return "Wagon";
  if (dynamic_cast<const TGameCarVan*>(&car)) return "Van";
  return "Sedan";
}
std::string BodyName(int32_t carType) {
  return carType == kCarTypeWagon ? "Wagon" : carType == kCarTypeVan ? "Van" : "Sedan";
}
}  // namespace

void TfrmMain::GLbtnHelpButtonClick() {
  if (GLbtnHelp) GLbtnHelp->Release();
  ShowHelpForm(true);
}

void TfrmMain::ShowHelpForm(bool AValue) {
  if (!FHelp) return;
  TGuiForm& form = *FHelp->Form();
  if (AValue) {
    // Over the main menu it takes the menu's place; over a race it pauses nothing.
    FHelp->OpenedOverMenu = GLfrmMain && GLfrmMain->Visible;
    if (FHelp->OpenedOverMenu) ShowMainMenuForm(false);
    FHelp->Fill(RaceKeyHelp(Controls.Bindings()));
    form.Visible = true;
    LayoutForms();
    FActiveForm = kActiveHelp;
    ShowGameForms();
    return;
  }
  if (!form.Visible) return;
  form.Visible = false;
  if (FHelp->OpenedOverMenu) {
    ShowMainMenuForm(true);
  } else {
    FActiveForm = kActiveNone;
    ShowSelectCarForm(FSelectCarOpen);
  }
}

void TfrmMain::TakeRememberedBody() {
  TGameCar* car = GLCarGameWorld1.CarByID(LocalCarID);
  const int32_t body = ReadBodySetting();
  if (!car || BodyName(*car) == BodyName(body)) return;
  GLCarGameWorld1.ChangeCarType(car, body);
  if (dm) dm->SendCarType(LocalCarID, body);
}

void TfrmMain::UpdateSelectCarCountdown() {
  if (!GLlblSelectCarCountdown || !FSelectCarOpen) return;
  const std::optional<uint32_t> left = tmrSelectCar.Enabled() ? tmrSelectCar.MsUntilDue() : std::nullopt;
  const TGameCar* car = GLCarGameWorld1.CarByID(LocalCarID);
  if (!left || !car) {
    GLlblSelectCarCountdown->Caption.clear();
    return;
  }
  GLlblSelectCarCountdown->Caption = SelectCarCountdownText(BodyName(*car), *left);
}

}  // namespace velmora
