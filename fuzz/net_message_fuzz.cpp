// Feeds arbitrary bytes to the network module's receiver, as any player of a session could send
// them, on a peer whose world holds a few cars bound to players.
//
// Input: one byte that picks the sender (the host, a player with a car, one without, or an id
// the session would never report), then the message as it came off the network.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "../tests/support/world_fixture.h"
#include "common/settings.h"
#include "net/network_module.h"

namespace {

using namespace velmora;

constexpr int32_t kHostPlayer = 1;

// The module reads and writes its settings beside the program; keep the build folder clean.
class TSettingsFolder {
 public:
  TSettingsFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    FPath = pattern;
    SetProgramFolderForTesting(FPath);
  }
  ~TSettingsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TSettingsFolder(const TSettingsFolder&) = delete;
  TSettingsFolder& operator=(const TSettingsFolder&) = delete;

 private:
  std::string FPath;
};

struct TReceiver {
  TSettingsFolder Folder;
  velmora::testing::TWorldFixture World;
  std::unique_ptr<Tdm> dm;
  uint64_t Events = 0;  // read at the end so that the handlers cannot be optimised away

  TReceiver() {
    dm = std::make_unique<Tdm>(World.Clock, nullptr);
    dm->World = &World.World;
    dm->HostPlayerIdForTesting = kHostPlayer;
    for (int32_t player = 1; player <= 3; ++player) {
      const TGameObject* car = World.World.AddObject(std::make_unique<TGameCar>(&World.World));
      dm->AddPlayerCar(player, car->GetId());
    }
    dm->OnText = [this](const std::string& text) { Events += text.size(); };
    dm->OnCarState = [this](int32_t carId, const TCarState&) {
      Events += static_cast<uint32_t>(carId);
    };
    dm->OnWorldSnapshot = [this](const TCarState&) { ++Events; };
    dm->OnRestart = [this] { ++Events; };
    dm->OnRaceEnabled = [this](TRaceState state) { Events += state; };
    dm->OnCountDown = [this](int32_t seconds) { Events += static_cast<uint32_t>(seconds); };
    // As the main window does: the car is replaced, so bindings must follow it by id.
    dm->OnCarType = [this](int32_t carId, int32_t carType) {
      World.World.ChangeCarType(World.World.CarByID(carId), carType);
    };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TReceiver receiver;
  if (size == 0) return 0;
  constexpr int32_t kSenders[] = {kHostPlayer, 2, 4, 0, -1, INT32_MIN};
  const int32_t from = kSenders[data[0] % std::size(kSenders)];
  // The session hands over a copy of exactly the bytes that arrived; so does this.
  const auto message = std::make_unique<uint8_t[]>(size - 1);
  std::copy(data + 1, data + size, message.get());
  receiver.dm->DXPlay1Message(from, message.get(), size - 1);
  receiver.dm->tmrDisconnect.SetEnabled(false);
  if (receiver.World.World.CarCount() != 3) std::abort();
  return 0;
}
