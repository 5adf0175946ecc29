// The main window's answers to the network module: car replication and race control.
#include "game/main_window.h"
#include "net/network_module.h"

namespace velmora {

void TfrmMain::ConnectNetworkEvents() {}
void TfrmMain::tmrUpdateTimer() {}
void TfrmMain::SendLocalCarState() {}
void TfrmMain::NetConnectionLost() {}
void TfrmMain::NetBroadcastStates() {}
void TfrmMain::NetCarState(int32_t, const TCarState&) {}
void TfrmMain::NetWorldSnapshot(const TCarState&) {}
void TfrmMain::NetPlayerAdded(int32_t) {}
void TfrmMain::NetPlayerDeleted(int32_t) {}
void TfrmMain::NetLocalPlayer(int32_t) {}
void TfrmMain::NetRestart() {}
void TfrmMain::NetRaceEnabled(TRaceState) {}
void TfrmMain::NetCountDown(int32_t) {}
void TfrmMain::NetCarType(int32_t, int32_t) {}

}  // namespace velmora
