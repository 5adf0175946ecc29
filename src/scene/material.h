#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "scene/picture.h"

namespace velmora {

enum class TPolygonMode : uint8_t { pmFill, pmLines, pmPoints };
enum class TBlendingMode : uint8_t { bmOpaque, bmTransparency, bmAdditive };

// Colours are red, green, blue, alpha in 0..1.
struct TFaceProperties {
  glm::vec4 Diffuse{0.8f, 0.8f, 0.8f, 1.0f};
  glm::vec4 Ambient{0.2f, 0.2f, 0.2f, 1.0f};
  glm::vec4 Emission{0.0f, 0.0f, 0.0f, 1.0f};
  TPolygonMode PolygonMode = TPolygonMode::pmFill;
};

class TLibMaterial;

// What a node looks like: its own colours, or a named material of the library.
struct TMaterial {
  TFaceProperties FrontProperties;
  TFaceProperties BackProperties;
  TBlendingMode BlendingMode = TBlendingMode::bmOpaque;
  bool NoLighting = false;
  bool IgnoreFog = false;
  bool NoZWrite = false;
  bool TextureEnabled = false;
  // A picture of the node's own (sprites); library materials carry theirs.
  std::shared_ptr<const TPicture> Texture;
  // Name of a library material; when set and found, LibMaterial points at it and the
  // renderer draws with the library material instead of the colours above.
  std::string LibMaterialName;
  TLibMaterial* LibMaterial = nullptr;

  // Sets the same diffuse colour on front and back.
  void SetColour(const glm::vec4& colour) {
    FrontProperties.Diffuse = colour;
    BackProperties.Diffuse = colour;
  }
};

class TLibMaterial {
 public:
  explicit TLibMaterial(std::string name) : Name(std::move(name)) {}
  const std::string Name;
  TMaterial Material;
  glm::vec2 TextureScale{1.0f, 1.0f};
  // A second texture layered over the first (the terrain's detail map).
  std::string Texture2Name;
  // Bumped whenever the picture changes, so a renderer knows to upload it again.
  uint32_t Revision = 0;
};

// Named materials, kept in the order they were added. Entries never move in memory, so
// nodes may keep pointers to them for as long as the library lives.
class TMaterialLibrary {
 public:
  TLibMaterial& Add(const std::string& name);
  TLibMaterial* Find(const std::string& name) const;
  int Count() const { return static_cast<int>(FMaterials.size()); }
  TLibMaterial& Materials(int index) const { return *FMaterials.at(index); }

 private:
  std::vector<std::unique_ptr<TLibMaterial>> FMaterials;
};

// Points a node's material at the library material `name` with its texture on or off.
// With no library, or no such material, the node keeps its own colours.
void SetLibMaterial(TMaterial& material, const TMaterialLibrary* library, const std::string& name,
                    bool textureEnabled);

}  // namespace velmora
