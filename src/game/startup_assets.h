#pragma once
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/bitmap_height_data.h"
#include "scene/picture.h"
#include "scene/sound_library.h"

namespace velmora {

// Start-up's pictures, heightmap and sounds, decoded on worker threads from the moment the
// program starts, while the window and its GL context come up. Only a head start: whatever
// failed here is loaded again where start-up needs it, which reports the failure by the
// file's name as it always has, so a missing file reads the same with or without this.
class TStartupAssets {
 public:
  using TSoundDecoder = std::function<TSoundSample(const std::string& path)>;

  // Names relative to `dataFolder` (which ends with '/') or absolute. Sounds are decoded only
  // with a decoder (the audio layer's).
  TStartupAssets(const std::string& dataFolder, const std::vector<std::string>& pictures,
                 const std::vector<std::string>& heightMaps, const std::vector<std::string>& sounds,
                 TSoundDecoder decodeSound);
  // Waits for the workers still running.
  ~TStartupAssets();
  TStartupAssets(const TStartupAssets&) = delete;
  TStartupAssets& operator=(const TStartupAssets&) = delete;

  // The decoded asset under the name it was asked for, handed over once; nothing when it was
  // not asked for, failed, or was taken already.
  std::optional<TPicture> TakePicture(const std::string& name);
  std::unique_ptr<TBitmapHeightData> TakeHeightMap(const std::string& name);
  std::optional<TSoundSample> TakeSound(const std::string& name);

 private:
  std::map<std::string, std::future<TPicture>> FPictures;
  std::map<std::string, std::future<std::unique_ptr<TBitmapHeightData>>> FHeightMaps;
  std::map<std::string, std::future<TSoundSample>> FSounds;
};

}  // namespace velmora
