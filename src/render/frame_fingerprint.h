#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace velmora {

class TMaterialLibrary;
class TQuadBatch;
class TTerrainRenderer;
struct TFrameLighting;
struct TSceneContents;
struct TSurface;
struct TViewerBuffer;

// The bytes that say what a frame shows: everything the renderer would send to GL, laid end
// to end. Two frames with equal fingerprints look the same to the last pixel, so a frame
// whose fingerprint equals the one on screen need not be drawn. Kept as bytes, not a hash:
// comparing 100 kB costs less than a frame's smallest draw, and no two frames can collide.
class TFrameFingerprint {
 public:
  // Empties it, keeping the room: a steady scene allocates nothing.
  void Clear() { FBytes.clear(); }

  void AddBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    FBytes.insert(FBytes.end(), bytes, bytes + size);
  }
  // Only for values without padding (numbers, pointers, glm's vectors and matrices, structs
  // of floats): padding holds whatever was there and would tell equal frames apart. Floats
  // compare by their bits, so +0 and -0 differ: at worst that costs a frame.
  template <typename T>
  void Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    AddBytes(&value, sizeof value);
  }
  template <typename T>
  void AddAll(const std::vector<T>& values) {
    Add(values.size());
    if (!values.empty()) {
      static_assert(std::is_trivially_copyable_v<T>);
      AddBytes(values.data(), values.size() * sizeof(T));
    }
  }

  size_t Size() const { return FBytes.size(); }
  bool operator==(const TFrameFingerprint& other) const { return FBytes == other.FBytes; }
  void Swap(TFrameFingerprint& other) noexcept { FBytes.swap(other.FBytes); }

 private:
  std::vector<unsigned char> FBytes;
};

// What each part of a frame adds to its fingerprint: everything of it that reaches GL.
void AddSurface(TFrameFingerprint& out, const TSurface& surface);
void AddBuffer(TFrameFingerprint& out, const TViewerBuffer* buffer);
// The shapes, the lamps and sun that light them, the sky and the lens flare.
void AddContents(TFrameFingerprint& out, const TSceneContents& contents, const TFrameLighting& lighting);
void AddTerrain(TFrameFingerprint& out, const TTerrainRenderer* terrain, const TMaterialLibrary* materials);
void AddOverlay(TFrameFingerprint& out, const TQuadBatch& overlay);

}  // namespace velmora
