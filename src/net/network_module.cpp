#include "net/network_module.h"

#include "common/settings.h"
#include "common/string_convert.h"
#include "net/session.h"

namespace velmora {

// First shell: settings and state only; the session, messages and speech follow.
Tdm::Tdm(const IClock& Clock, IVoiceService* Voice)
    : tmrUpdate(Clock, 100, false), tmrDisconnect(Clock, 500, false), FClock(Clock), FVoice(Voice),
      DXPlay1(std::make_unique<TSession>(Clock)) {
  PlayerCars.clear();
  EnsureSetting("player", "name", "Player");
  PlayerName = ReadSetting("player", "name");
  EnsureSetting("General", "SpeechEngine", "-1");
  SelectVoice(StrToIntDef(ReadSetting("General", "SpeechEngine"), 0));
  GameMode = kGameModeNone;
  BusyCount = 0;
  Timers.Add(tmrUpdate);
  Timers.Add(tmrDisconnect);
  tmrUpdate.SetEnabled(true);
}

Tdm::~Tdm() { tmrUpdate.SetEnabled(false); }

bool Tdm::StartSession(bool) { return false; }
void Tdm::Disconnect() {}
void Tdm::StartDisconnectTimer() {}
bool Tdm::SessionOpen() const { return DXPlay1->IsOpen(); }
bool Tdm::IsHost() const { return DXPlay1->IsHost(); }
int32_t Tdm::PlayerCount() const { return static_cast<int32_t>(DXPlay1->PlayerCount()); }
void Tdm::Service() {}
void Tdm::BeginBusy() {}
void Tdm::EndBusy() {}
void Tdm::ShowText(const std::string& AText) {
  if (OnText) OnText(AText);
}
std::string Tdm::VersionText() const { return " "; }
int Tdm::AddPlayerCar(int32_t, int32_t) { return -1; }
void Tdm::RemovePlayerCar(int32_t) {}
int32_t Tdm::CarIndexOfPlayer(int32_t) const { return -1; }
int32_t Tdm::CarIDOfPlayer(int32_t) const { return -1; }
void Tdm::SendChat(const std::string&) {}
void Tdm::SendVersion(bool) {}
void Tdm::SendVersionMismatch(int32_t) {}
void Tdm::SendCarState(const TCarState&) {}
void Tdm::SendHostCommand(const std::string&) {}
void Tdm::SendCarType(int32_t, int32_t) {}
void Tdm::HandleHostCommand(const std::string&) {}
void Tdm::HandleCarType(int32_t, int32_t) {}
void Tdm::DXPlay1Message(int32_t, const uint8_t*, size_t) {}
std::vector<std::string> Tdm::ListVoices() { return {}; }
void Tdm::SelectVoice(int32_t) { VoiceIndex = -2; }
void Tdm::Speak(const std::string&, bool) {}
void Tdm::DXPlay1AddPlayer(int32_t, const std::string&) {}
void Tdm::DXPlay1DeletePlayer(int32_t, const std::string&) {}
void Tdm::DXPlay1SessionLost() {}
void Tdm::DXPlay1Close() {}
void Tdm::tmrUpdateTimer() {}
void Tdm::tmrDisconnectTimer() {}

}  // namespace velmora
