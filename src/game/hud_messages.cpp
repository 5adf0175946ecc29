// What the main window writes over the view and announces: messages, the say line, the
// standings, the race's events, and the ambient sound.
#include "game/main_window.h"
#include "net/network_module.h"

namespace velmora {

void TfrmMain::AddMessage(const std::string&) {}
void TfrmMain::RedrawMessages() {}
void TfrmMain::AgeMessages() {}
void TfrmMain::SetChatInput(bool) {}
void TfrmMain::UpdateSayLine() {}
void TfrmMain::ShowResults(bool) {}
bool TfrmMain::IsHost() const { return dm && dm->IsHost(); }
void TfrmMain::GLCarGameWorld1LapTimeEvent(TGameCar*, float) {}
void TfrmMain::GLCarGameWorld1CountDownEvent(int32_t) {}
void TfrmMain::GLCarGameWorld1RaceStateChange(TRaceState) {}
void TfrmMain::tmrSoundTimer() {}

}  // namespace velmora
