#include "net/network_module.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "common/executable_path.h"
#include "common/settings.h"
#include "common/string_convert.h"
#include "common/version_info.h"
#include "net/default_voice.h"
#include "net/course_messages.h"
#include "net/host_command.h"
#include "net/join_address.h"
#include "net/net_messages.h"
#include "net/session.h"
#include "net/session_protocol.h"
#include "net/session_settings.h"
#include "net/shown_text.h"
#include "common/voice_service.h"
#include "world/race_world.h"

namespace velmora {
namespace {

constexpr const char* kSessionName = "Tarvokk";
constexpr uint32_t kUpdateInterval = 100;   // ms
constexpr uint32_t kDisconnectDelay = 500;  // ms
constexpr uint32_t kVersionAnswerInterval = 1000;  // ms
constexpr int kErrorBeepFrequency = 1000;   // Hz
constexpr int kErrorBeepDuration = 100;     // ms
constexpr int32_t kSpeechOff = -2;
constexpr int32_t kFirstVoice = -1;
// Network cars are named from here up; a course has far fewer objects.
constexpr int64_t kRosterCarIdBase = 1000000;
// A car id travels as a float, which holds whole numbers exactly up to here.
constexpr int64_t kLargestExactFloatInteger = 1 << 24;

// The port setting is read strictly: a typo must not quietly host on some other port.
uint16_t ReadPortSetting() {
  EnsureSetting("network", "port", std::to_string(TSession::DefaultPort));
  const std::string text = ReadSetting("network", "port");
  int32_t port = 0;
  if (!TryStrToInt(text, port)) {
    throw std::runtime_error("The network port setting '" + text +
                             "' is not a valid integer value");
  }
  if (port < 0 || port > 65535) {
    throw std::range_error("The network port setting " + std::to_string(port) +
                           " is out of range (0 to 65535)");
  }
  return static_cast<uint16_t>(port);
}

}  // namespace

Tdm::Tdm(const IClock& Clock, IVoiceService* Voice)
    : tmrUpdate(Clock, kUpdateInterval, false),
      tmrDisconnect(Clock, kDisconnectDelay, false),
      FClock(Clock),
      FVoice(Voice),
      DXPlay1(std::make_unique<TSession>(Clock)),
      FVersionText(ReadVersionText(ExecutablePath())) {
  DXPlay1->ApplicationId = TSession::DefaultApplicationId;
  DXPlay1->TcpIpEnabled = false;
  DXPlay1->TcpIpPort = 0;
  DXPlay1->OnAddPlayer = [this](TPlayerId AID, const std::string& AName) {
    DXPlay1AddPlayer(static_cast<int32_t>(AID), AName);
  };
  DXPlay1->OnDeletePlayer = [this](TPlayerId AID, const std::string& AName) {
    DXPlay1DeletePlayer(static_cast<int32_t>(AID), AName);
  };
  DXPlay1->OnMessage = [this](TPlayerId AFromID, const uint8_t* AData, std::size_t ASize) {
    DXPlay1Message(static_cast<int32_t>(AFromID), AData, ASize);
  };
  DXPlay1->OnSessionLost = [this] { DXPlay1SessionLost(); };
  DXPlay1->OnClose = [this] { DXPlay1Close(); };
  tmrUpdate.SetOnTimer([this] { tmrUpdateTimer(); });
  tmrDisconnect.SetOnTimer([this] { tmrDisconnectTimer(); });
  Timers.Add(tmrUpdate);
  Timers.Add(tmrDisconnect);

  PlayerCars.clear();
  EnsureSetting("player", "name", "Player");
  // A tab typed into the file or an overlong name would make every host and join fail.
  PlayerName = CleanPlayerName(ReadSetting("player", "name"));
  EnsureSetting("General", "SpeechEngine", "-1");
  SelectVoice(StrToIntDef(ReadSetting("General", "SpeechEngine"), 0));
  GameMode = kGameModeNone;
  BusyCount = 0;
  tmrUpdate.SetEnabled(true);
}

Tdm::~Tdm() { tmrUpdate.SetEnabled(false); }

// --- session ---

bool Tdm::StartSession(bool AHost) {
  // A close still pending from the game before belongs to that game: it must not end this one.
  tmrDisconnect.SetEnabled(false);
  if (DXPlay1->IsOpen()) DXPlay1->Close();
  FEndedByPlayer = false;
  FCarless.clear();

  bool found = false;
  for (const std::string& provider : DXPlay1->Providers()) {
    if (provider == TSession::ProviderName) {
      found = true;
      break;
    }
  }
  if (!found) {
    if (ShowMessageBox) ShowMessageBox("No TCP/IP network service found.");
    return false;
  }

  uint16_t port = ReadPortSetting();
  if (!AHost) {
    // A host on a port of its own is joined as "address:port".
    const TJoinAddress join = ParseJoinAddress(DXPlay1->TcpIpHostName);
    DXPlay1->TcpIpHostName = join.Host;
    port = join.Port.value_or(port);
  }
  DXPlay1->BroadcastAddress = ReadBroadcastAddressSetting();
  DXPlay1->MaxPlayersPerAddress = ReadPlayersPerAddressSetting();
  DXPlay1->TcpIpPort = port;
  DXPlay1->TcpIpEnabled = true;
  DXPlay1->SelectProvider(TSession::ProviderName);

  // What bodies the cars of an earlier session had says nothing about this one's.
  FCarTypes.Clear();
  FVersionAnswered.clear();
  if (AHost) {
    // Player ids start again at 1 in every session: bindings of an earlier one would name
    // strangers.
    PlayerCars.clear();
    // The first player announced is the local one, in every session: the game learns which
    // player it is, whatever id it had in a session before.
    LocalPlayerID = -1;
    DXPlay1->Open(kSessionName, CleanPlayerName(PlayerName));
    return true;
  }

  if (DXPlay1->FindSessions().empty()) {
    if (ShowMessageBox) ShowMessageBox("No active sessions found on that host.");
    return false;
  }
  PlayerCars.clear();
  LocalPlayerID = -1;
  DXPlay1->Join(kSessionName, CleanPlayerName(PlayerName));
  BindPlayersPresentBeforeJoin();
  return true;
}

void Tdm::BindPlayersPresentBeforeJoin() {
  if (World == nullptr) return;
  const auto local = static_cast<int32_t>(DXPlay1->LocalPlayerId());
  const int32_t localCar = CarIDOfPlayer(local);
  const std::vector<TSessionPlayer> players = DXPlay1->Players();
  // The join made one car per player, in join order; the earlier players are those before us.
  for (std::size_t k = 0; k < players.size(); ++k) {
    const auto player = static_cast<int32_t>(players[k].Id);
    if (player == local) break;
    const TGameCar* car = World->CarByIndex(static_cast<int>(k));
    if (car == nullptr || car->GetId() == localCar || CarIDOfPlayer(player) != -1) continue;
    AddPlayerCar(player, car->GetId());
  }
}

void Tdm::Disconnect() { StartDisconnectTimer(); }

void Tdm::EndGame() {
  FEndedByPlayer = true;
  StartDisconnectTimer();
}

void Tdm::StartDisconnectTimer() { tmrDisconnect.SetEnabled(true); }

bool Tdm::SessionOpen() const { return DXPlay1->IsOpen(); }
bool Tdm::IsHost() const { return DXPlay1->IsHost(); }
int32_t Tdm::PlayerCount() const { return static_cast<int32_t>(DXPlay1->PlayerCount()); }

void Tdm::Service() {
  const bool wasHost = DXPlay1->IsOpen() && DXPlay1->IsHost();
  DXPlay1->Service();
  if (!wasHost && DXPlay1->IsOpen() && DXPlay1->IsHost() && OnBecameHost) OnBecameHost();
}

void Tdm::tmrDisconnectTimer() {
  tmrDisconnect.SetEnabled(false);
  if (DXPlay1->IsOpen()) DXPlay1->Close();
}

void Tdm::tmrUpdateTimer() {
  // Body changes that waited for their player's turn.
  for (const TCarTypeGate::TChange& change : FCarTypes.Due(FClock.TickCount())) {
    HandleCarType(change.CarId, change.CarType);
  }
  if (DXPlay1->IsHost() && OnBroadcastStates) OnBroadcastStates();
}

void Tdm::DXPlay1AddPlayer(int32_t AID, const std::string& AName) {
  // A car nobody drives gets one like anyone's, but nobody connected and it runs our version.
  if (DXPlay1->IsHostDriven(static_cast<TPlayerId>(AID))) {
    if (OnPlayerAdded) OnPlayerAdded(AID);
    return;
  }
  ShowText(AName + " connected");
  // The host's own entry is known carless before its car would be made.
  if (HostWithoutCar && DXPlay1->IsHost() && AID == static_cast<int32_t>(DXPlay1->LocalPlayerId())) {
    FCarless.insert(AID);
  }
  if (OnPlayerAdded) OnPlayerAdded(AID);
  // Every newcomer hears which entries have no car; the others already know, and take it again.
  if (DXPlay1->IsHost() && !FCarless.empty() && AID != static_cast<int32_t>(DXPlay1->LocalPlayerId())) {
    for (const int32_t entry : FCarless) SendHostCommand(HostCommandCarless(static_cast<uint32_t>(entry)));
  }
  if (LocalPlayerID < 1) {
    LocalPlayerID = AID;
    if (OnLocalPlayer) OnLocalPlayer(AID);
  }
  if (DXPlay1->IsHost()) SendVersion(true);
}

void Tdm::DXPlay1DeletePlayer(int32_t AID, const std::string& AName) {
  // Nothing of a departed player's may fire later, nor stay for the rest of the session.
  FCarTypes.Forget(AID);
  FVersionAnswered.erase(AID);
  ShowText(AName + " disconnected");
  if (OnPlayerDeleted) OnPlayerDeleted(AID);
}

void Tdm::DXPlay1SessionLost() {
  if (std::exchange(FLossTold, true)) {
    return;
  }
  ShowText("Connection lost");
  if (OnConnectionLost) OnConnectionLost();
}

void Tdm::DXPlay1Close() {
  if (!FEndedByPlayer) {
    // A lost session closes right after saying so; one that just closes is lost all the same.
    if (!std::exchange(FLossTold, false)) {
      DXPlay1SessionLost();
      FLossTold = false;
    }
    return;
  }
  FEndedByPlayer = false;
  ShowText("Game ended");
  if (OnConnectionLost) OnConnectionLost();
}

// --- busy cursor ---

void Tdm::BeginBusy() {
  ++BusyCount;
  if (SetBusyCursor) SetBusyCursor(BusyCount > 0);
}

void Tdm::EndBusy() {
  --BusyCount;
  if (BusyCount > 0) {
    if (SetBusyCursor) SetBusyCursor(true);
    return;
  }
  BusyCount = 0;
  if (SetBusyCursor) SetBusyCursor(false);
}

void Tdm::ShowText(const std::string& AText) {
  if (OnText) OnText(AText);
}

std::string Tdm::VersionText() const {
  if (VersionTextForTesting) return *VersionTextForTesting;
  return FVersionText;
}

// --- the session's roster ---

int32_t Tdm::CarIDOfRosterEntry(uint32_t AEntryID) {
  const int64_t id = kRosterCarIdBase + AEntryID;
  return id < kLargestExactFloatInteger ? static_cast<int32_t>(id) : -1;
}

uint32_t Tdm::AddHostCar(const std::string& AName) { return DXPlay1->AddHostCar(CleanPlayerName(AName)); }

bool Tdm::RemoveHostCar(uint32_t AEntryID) { return DXPlay1->RemoveHostCar(AEntryID); }

std::vector<int32_t> Tdm::HostDrivenCarIDs() const {
  std::vector<int32_t> cars;
  if (!DXPlay1->IsOpen() || !DXPlay1->IsHost()) return cars;
  for (const TSessionPlayer& entry : DXPlay1->Players()) {
    if (entry.HostDriven) cars.push_back(CarIDOfRosterEntry(entry.Id));
  }
  return cars;
}

// --- player-to-car binding ---

int Tdm::AddPlayerCar(int32_t APlayerID, int32_t ACarID) {
  PlayerCars.push_back(TPlayerCar{APlayerID, ACarID});
  return static_cast<int>(PlayerCars.size()) - 1;
}

void Tdm::RemovePlayerCar(int32_t APlayerID) {
  for (TPlayerCar& entry : PlayerCars) {
    if (entry.PlayerID == APlayerID) {
      entry = PlayerCars.back();
      PlayerCars.pop_back();
      return;
    }
  }
}

int32_t Tdm::CarIDOfPlayer(int32_t APlayerID) const {
  const int32_t index = CarIndexOfPlayer(APlayerID);
  return index < 0 ? -1 : World->CarByIndex(index)->GetId();
}

int32_t Tdm::CarIndexOfPlayer(int32_t APlayerID) const {
  if (World == nullptr) return -1;
  for (const TPlayerCar& entry : PlayerCars) {
    if (entry.PlayerID != APlayerID) continue;
    // The first car with that id, as CarByID finds it.
    for (int index = 0; index < World->CarCount(); ++index) {
      if (World->CarByIndex(index)->GetId() == entry.CarID) return index;
    }
    return -1;
  }
  return -1;
}

// --- messages ---

void Tdm::SendToAllAndSelf(const std::vector<uint8_t>& AMessage) {
  DXPlay1->Send(TSession::AllPlayers, AMessage);
  // The session never hands a message for everyone back to its sender; this copy arrives in
  // our own receiver before Send returns.
  DXPlay1->Send(DXPlay1->LocalPlayerId(), AMessage);
}

void Tdm::SendChat(const std::string& AText) {
  if (!DXPlay1->IsOpen()) return;
  SendToAllAndSelf(BuildTextMessage(mkChat, AText));
}

void Tdm::SendVersion(bool ARequest) {
  if (!DXPlay1->IsOpen()) return;
  DXPlay1->Send(TSession::AllPlayers, BuildTextMessage(ARequest ? mkVersionRequest : mkVersionReply, VersionText()));
}

void Tdm::SendVersionReply(int32_t APlayerID) {
  // Player id 0 would address everyone.
  if (!DXPlay1->IsOpen() || APlayerID <= 0) return;
  DXPlay1->Send(static_cast<TPlayerId>(APlayerID), BuildTextMessage(mkVersionReply, VersionText()));
}

void Tdm::SendVersionMismatch(int32_t APlayerID) {
  // Player id 0 would address everyone.
  if (!DXPlay1->IsOpen() || !DXPlay1->IsHost() || APlayerID <= 0) return;
  DXPlay1->Send(static_cast<TPlayerId>(APlayerID), BuildTextMessage(mkNotice, "Version mismatch"));
}

void Tdm::SendCarState(const TCarState& AState) {
  if (!DXPlay1->IsOpen()) return;
  SendToAllAndSelf(BuildCarStateMessage(mkCarState, AState));
}

void Tdm::SendHostCommand(const std::string& AText) {
  if (!DXPlay1->IsOpen() || !DXPlay1->IsHost()) return;
  DXPlay1->Send(TSession::AllPlayers, BuildTextMessage(mkHostCommand, AText));
}

void Tdm::SendCarType(int32_t ACarID, int32_t ACarType) {
  if (!DXPlay1->IsOpen()) return;
  DXPlay1->Send(TSession::AllPlayers, BuildCarTypeMessage(ACarID, ACarType));
}

void Tdm::HandleHostCommand(const std::string& AText) {
  if (DXPlay1->IsHost()) return;
  const THostCommand command = ParseHostCommand(AText);
  if (command.Restart && OnRestart) OnRestart();
  if (command.RaceEnabled && OnRaceEnabled) OnRaceEnabled(*command.RaceEnabled);
  if (command.CountDown && OnCountDown) OnCountDown(*command.CountDown);
  if (command.Carless && FCarless.insert(static_cast<int32_t>(*command.Carless)).second && OnCarless) {
    OnCarless(static_cast<int32_t>(*command.Carless));
  }
}

void Tdm::HandleCarType(int32_t ACarID, int32_t ACarType) {
  if (OnCarType) OnCarType(ACarID, ACarType);
  // Passed on so that every guest hears of it, the one that made the change included.
  if (DXPlay1->IsHost()) SendCarType(ACarID, ACarType);
}

bool Tdm::FromCurrentHost(int32_t FromID) const {
  const int32_t host = HostPlayerIdForTesting ? *HostPlayerIdForTesting
                                              : static_cast<int32_t>(DXPlay1->HostPlayerId());
  return FromID > 0 && FromID == host;
}

bool Tdm::MaySpeakForCar(int32_t FromID, int32_t ACarID) const {
  return FromCurrentHost(FromID) || (ACarID >= 0 && ACarID == CarIDOfPlayer(FromID));
}

void Tdm::DXPlay1Message(int32_t FromID, const uint8_t* Data, size_t DataSize) {
  if (IsCourseMessage(Data, DataSize)) {
    if (OnCourseMessage) OnCourseMessage(FromID, Data, DataSize);
    return;
  }
  const std::optional<TNetMessage> message = ParseNetMessage(Data, DataSize);
  if (!message) return;
  switch (message->Kind) {
    case mkChat:
      ShowText(DXPlay1->PlayerName(static_cast<TPlayerId>(FromID)) + "> " + ShownText(message->Text));
      break;
    case mkVersionRequest: {
      // Only the one who asked needs the answer: a reply to everyone would make one request
      // cost a message per pair of peers. And one answer a second is enough for anyone: a
      // flood of requests would otherwise queue a reply for each.
      const uint32_t now = FClock.TickCount();
      const auto answered = FVersionAnswered.find(FromID);
      if (answered != FVersionAnswered.end() && now - answered->second < kVersionAnswerInterval) break;
      FVersionAnswered[FromID] = now;
      SendVersionReply(FromID);
      break;
    }
    case mkVersionReply: {
      const std::string own = VersionText();
      if (message->Text == own) break;
      ShowText("Versions do NOT Match \n\r\n\r" +
               DXPlay1->PlayerName(static_cast<TPlayerId>(FromID)) +
               "'s Version: " + ShownText(message->Text) + "\n\rYour Version: " + own);
      if (DXPlay1->IsHost()) SendVersionMismatch(FromID);
      break;
    }
    case mkCarState:
      // A state with a number that is no number names no car; the window counts it and
      // moves nothing.
      if (std::isfinite(message->State.CarId) && !MaySpeakForCar(FromID, RoundHalfEven(message->State.CarId))) {
        break;
      }
      if (message->Parameter > 0 && OnCarState) OnCarState(CarIDOfPlayer(FromID), message->State);
      break;
    case mkNotice:
      // Only the host may send us away; anyone else could otherwise end our game.
      if (!FromCurrentHost(FromID)) break;
      if (message->Parameter > 0) ShowText(ShownText(message->Text));
      if (!DXPlay1->IsHost()) StartDisconnectTimer();
      break;
    case mkWorldSnapshot:
      // The game sends none; a snapshot moves a car that need not be the sender's.
      if (!FromCurrentHost(FromID)) break;
      if (message->Parameter > 0 && OnWorldSnapshot) OnWorldSnapshot(message->State);
      break;
    case mkHostCommand:
      if (!DXPlay1->IsHost() && FromCurrentHost(FromID)) HandleHostCommand(message->Text);
      break;
    case mkCarType:
      if (!MaySpeakForCar(FromID, message->Parameter)) break;
      // Only a change, and a few a second per player: the same body again rebuilds nothing,
      // and what waits for its turn goes from the update timer.
      if (!FCarTypes.Offer(FromID, message->Parameter, message->CarType, FClock.TickCount())) break;
      HandleCarType(message->Parameter, message->CarType);
      break;
  }
}

// --- speech ---

std::vector<std::string> Tdm::ListVoices() {
  if (FVoice == nullptr) return {};
  try {
    return FVoice->Voices();
  } catch (...) {
    return {};
  }
}

void Tdm::SelectVoice(int32_t AIndex) {
  VoiceIndex = kSpeechOff;
  if (AIndex == kFirstVoice) {
    // No voice chosen: one that speaks the phrases' language, in the system's dialect of it.
    const std::vector<std::string> voices = ListVoices();
    if (voices.empty()) {
      SelectVoice(kSpeechOff);
      return;
    }
    std::vector<std::vector<std::string>> languages;
    try {
      languages = FVoice->VoiceLanguages();
    } catch (...) {
    }
    languages.resize(voices.size());
    const std::string system = SystemLanguageTag([](const char* name) { return std::getenv(name); });
    SelectVoice(DefaultVoiceIndex(languages, PhraseVoiceTag(system)));
    return;
  }
  try {
    if (FVoice == nullptr) throw std::runtime_error("No speech service");
    const std::vector<std::string> voices = FVoice->Voices();
    for (std::size_t index = 0; index < voices.size(); ++index) {
      if (static_cast<int64_t>(index) == AIndex) {
        FVoice->SetVoice(static_cast<int>(index));
        VoiceIndex = static_cast<int32_t>(index);
      }
    }
  } catch (...) {
    // The one sign that speech failed; nothing else may stop the game from starting.
    if (FVoice != nullptr) {
      try {
        FVoice->Beep(kErrorBeepFrequency, kErrorBeepDuration);
      } catch (...) {
      }
    }
  }
}

void Tdm::Speak(const std::string& AText, bool AInterrupt) {
  if (VoiceIndex < kFirstVoice || FVoice == nullptr) return;
  FVoice->Speak(AText, AInterrupt);
}

}  // namespace velmora
