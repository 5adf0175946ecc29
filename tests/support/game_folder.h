#pragma once
// A program folder of its own for a whole game, set as the program's folder while it lives:
// data/ with every picture and sound start-up loads (flat grey pictures, placeholder sounds:
// without an audio layer the sounds are only looked for) and the given course as map1.dat.
// Its settings keep the network on this machine: broadcasts to 127.0.0.1 on a free port.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "support/free_port.h"
#include "support/grey_bmp.h"
#include "world/car.h"

namespace velmora::testing {

class TGameFolder {
 public:
  explicit TGameFolder(const std::string& course, const uint8_t groundGrey = 40)
      : FOldWorkingFolder(std::filesystem::current_path()) {
    const std::filesystem::path data = FFolder.Path() / "data";
    std::filesystem::create_directories(data / "sound");
    const std::vector<std::vector<uint8_t>> grey(8, std::vector<uint8_t>(8, groundGrey));
    // The picture loader goes by the contents, so a BMP under any name will do.
    for (const char* picture : {"terrain2.bmp", "snow512.jpg", "detailmap.jpg", "moon.bmp", "flare1.bmp",
                                "asphalt.jpg", "gui.png", "goalline.png", "tiiliseina2.jpg", "tiiliseina3.jpg"}) {
      WriteGreyBmp((data / picture).string(), grey);
    }
    for (const char* sound : {"ChillyWind.mp3", "howl.mp3", "sound/car_brake.wav", "sound/car3.wav"}) {
      std::ofstream(data / sound, std::ios::binary) << "sound";
    }
    std::ofstream(data / "map1.dat", std::ios::binary) << course;
    SetProgramFolderForTesting(FFolder.Path().string() + "/");
    SetDecimalSeparatorForTesting('.');
    WriteSetting("network", "broadcast", "127.0.0.1");
    WriteSetting("network", "port", std::to_string(tests::FreeUdpPort()));
    // A local game races alone here unless a test asks for computer drivers.
    WriteSetting("ai", "drivers", "0");
  }
  ~TGameFolder() {
    SetDecimalSeparatorForTesting('\0');
    SetProgramFolderForTesting("");
    // Start-up moves into data/; the folder is about to go.
    std::filesystem::current_path(FOldWorkingFolder);
  }
  TGameFolder(const TGameFolder&) = delete;
  TGameFolder& operator=(const TGameFolder&) = delete;

 private:
  tests::TTempFolder FFolder;
  std::filesystem::path FOldWorkingFolder;
};

// A car's body by name, "none" for no car.
inline std::string BodyOf(const TGameCar* car) {
  if (!car) return "none";
  if (dynamic_cast<const TGameCarVan*>(car)) return "Van";
  if (dynamic_cast<const TGameCarWagon*>(car)) return "Wagon";
  return "Sedan";
}

}  // namespace velmora::testing
