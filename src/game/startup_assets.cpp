/*
 * Starts one worker per asset in the constructor and keeps its future in a map under the name
 * asked for. The Take methods share one template that removes the future, waits for it and returns
 * the value, so a caller blocks only on the asset it needs.
 */
#include "game/startup_assets.h"

#include <exception>
#include <utility>

namespace velmora {

namespace {

std::string PathOf(const std::string& dataFolder, const std::string& name) {
  // With the folder "/data/", "moon.bmp" becomes "/data/moon.bmp", while "/tmp/a.wav" stays as it
  // is.
  return !name.empty() && name.front() == '/' ? name : dataFolder + name;
}

// The value, or nothing if its worker failed: the caller's own load reports why.
template <typename T>
std::optional<T> Take(std::map<std::string, std::future<T>>& pending, const std::string& name) {
  const auto found = pending.find(name);
  if (found == pending.end()) return std::nullopt;
  std::future<T> result = std::move(found->second);
  // Erased before get(), so a failed asset is gone too and a second call returns nothing at once.
  pending.erase(found);
  try {
    return result.get();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

TStartupAssets::TStartupAssets(const std::string& dataFolder, const std::vector<std::string>& pictures,
                               const std::vector<std::string>& heightMaps, const std::vector<std::string>& sounds,
                               TSoundDecoder decodeSound) {
  for (const std::string& name : heightMaps) {
    // The path is built here and held by the lambda, since the worker may outlive the
    // constructor's arguments.
    FHeightMaps.emplace(name, std::async(std::launch::async, [path = PathOf(dataFolder, name)] {
                          return std::make_unique<TBitmapHeightData>(path);
                        }));
  }
  for (const std::string& name : pictures) {
    FPictures.emplace(name, std::async(std::launch::async,
                                       [path = PathOf(dataFolder, name)] { return TPicture::LoadFromFile(path); }));
  }
  if (!decodeSound) return;
  for (const std::string& name : sounds) {
    FSounds.emplace(name, std::async(std::launch::async,
                                     [decodeSound, path = PathOf(dataFolder, name)] { return decodeSound(path); }));
  }
}

// A future from std::async blocks in its destructor until its worker ends, so destroying the maps
// does the waiting.
TStartupAssets::~TStartupAssets() = default;

std::optional<TPicture> TStartupAssets::TakePicture(const std::string& name) { return Take(FPictures, name); }

std::unique_ptr<TBitmapHeightData> TStartupAssets::TakeHeightMap(const std::string& name) {
  std::optional<std::unique_ptr<TBitmapHeightData>> taken = Take(FHeightMaps, name);
  return taken ? std::move(*taken) : nullptr;
}

std::optional<TSoundSample> TStartupAssets::TakeSound(const std::string& name) { return Take(FSounds, name); }

}  // namespace velmora
