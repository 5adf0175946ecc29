// The main window's keyboard commands.
#include "game/main_window.h"

namespace velmora {

void TfrmMain::FormKeyPress(char& Key) { Key = 0; }
void TfrmMain::FormKeyDown(uint16_t&) {}

}  // namespace velmora
