// The main window's keyboard commands: the view keys, the chat line, the host address of the
// join form, the menu, restarting and pausing the race. Driving is not here: it reads the
// keyboard's state once a frame, so a key can type and drive at the same time.
#include "common/video_settings.h"
#include "input/key_codes.h"
#include "game/main_window.h"
#include "game/text_field.h"
#include "game/race_keeping.h"
#include "net/network_module.h"

namespace velmora {

namespace {

constexpr char kBackspace = 8;
// The join form's address field: a host name or an IPv4 or IPv6 address with a port, and
// never longer than the longest host name.
constexpr size_t kMaxHostAddressLength = 253;

bool IsHostAddressCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == ':' ||
         c == '-';
}

}  // namespace

void TfrmMain::FormKeyPress(char& Key) {
  // A replay playing takes its own keys first.
  if (FRaceKeeping && FRaceKeeping->ViewerKeyPress(Key)) {
    Key = 0;
    return;
  }
  const bool joinFormActive = FActiveForm == kActiveJoin && GLedtIPAddress;
  if (FActiveForm == kActiveOptions && GLfrmOptions && GLfrmOptions->Visible) {
    // The options form takes what is typed for the name; nothing else reacts meanwhile.
    if (Key != kBackspace) OptionsKeyPress(Key);
  } else if (joinFormActive) {
    if (IsHostAddressCharacter(Key)) {
      TypeIntoField(GLedtIPAddress->Caption, GLedtIPAddress->Selected, Key, kMaxHostAddressLength);
    }
  } else if (FChatInput) {
    if (Key != kBackspace) {
      FChatText += Key;
      UpdateSayLine();
    }
  } else if (Key == 'M' || Key == 'm') {
    ToggleCourseMap();
  } else if (!FViewKeys->KeyPress(Key) && (Key == 'T' || Key == 't')) {
    if (GameMode() == kGameModeJoined || GameMode() == kGameModeHosted) SetChatInput(true);
  }
  // Nothing typed here reaches anything else.
  Key = 0;
}

void TfrmMain::FormKeyDown(uint16_t& Key) {
  if (FRaceKeeping && FRaceKeeping->ViewerKeyDown(Key)) {
    // A replay playing, or its list, used it.
  } else if (!FChatInput && FormNavigationKey(Key)) {
    // Used by the form in front.
  } else if (FActiveForm == kActiveJoin && GLedtIPAddress) {
    std::string& address = GLedtIPAddress->Caption;
    switch (Key) {
      case VK_BACK:
      case VK_DELETE:
        EraseInField(address, GLedtIPAddress->Selected);
        break;
      case VK_RETURN: GLbtnJoinButtonClick(); break;
      case VK_ESCAPE: GLbtnBackButtonClick(); break;
      default: break;
    }
  } else if (FChatInput) {
    switch (Key) {
      case VK_RETURN:
        if (dm) dm->SendChat(FChatText);
        SetChatInput(false);
        break;
      case VK_BACK:
      case VK_DELETE:
        if (!FChatText.empty()) FChatText.pop_back();
        UpdateSayLine();
        break;
      case VK_ESCAPE: SetChatInput(false); break;
      default: break;
    }
  } else if (Key == VK_ESCAPE && GLfrmMain) {
    // Without a game the menu is all there is: Escape brings it back but never closes it.
    ShowMenu(GameMode() == kGameModeNone || !GLfrmMain->Visible);
  }
  if (Key == VK_F11 && SetFullScreen) {
    // From the stored choice, not the window's state: the window system may not have caught
    // up with the last toggle yet when the next one comes.
    const bool fullScreen = !ReadVideoSettings().FullScreen;
    SetFullScreen(fullScreen);
    WriteFullScreen(fullScreen);
    if (GLfrmOptions && GLfrmOptions->Visible) RefreshOptionsForm();
  }
  if (Key == VK_F1 && !FChatInput) ShowHelpForm(!(FHelp && FHelp->Form()->Visible));
  // The race keys work whatever is being typed.
  if (Key == VK_F9) RestartRace();
  if (Key == VK_F5) ToggleRace();
}

}  // namespace velmora
