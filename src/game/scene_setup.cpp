// The scene's fixed objects and the assets they show.
#include "game/main_window.h"

namespace velmora {

// Each new node is kept in a member of the form. SkyDome1 has to exist before its two sprites,
// which are added to it and not to the root; everything else hangs directly under the root.
void TfrmMain::BuildScene() {
  TDummyCube& root = GLScene1.Objects();
  SkyDome1 = root.AddNewChild<TSkyDome>();
  SPMoon = SkyDome1->AddNewChild<TSprite>();
  SPSun = SkyDome1->AddNewChild<TSprite>();
  DCSound = root.AddNewChild<TDummyCube>();
  GLLensFlare = root.AddNewChild<TLensFlare>();
  GLDummyCubeGUI = root.AddNewChild<TDummyCube>();
  HUDTxtFPS = root.AddNewChild<THUDText>();
  HUDtxt = root.AddNewChild<THUDText>();
  HUDtxtSay = root.AddNewChild<THUDText>();
  GLDummyCubeResults = root.AddNewChild<TDummyCube>();
  GLDummyCubeSelectCar = root.AddNewChild<TDummyCube>();
  GLCamera1 = root.AddNewChild<TCamera>();
}

void TfrmMain::LoadAssets() {}

}  // namespace velmora
