/*
 * Finds library materials by name with a linear scan, where the first of any duplicates wins, and
 * stores the result in a node's material, which stays as resolved until SetLibMaterial runs again.
 */
#include "scene/material.h"

namespace velmora {

TLibMaterial& TMaterialLibrary::Add(const std::string& name) {
  FMaterials.push_back(std::make_unique<TLibMaterial>(name));
  return *FMaterials.back();
}

TLibMaterial* TMaterialLibrary::Find(const std::string& name) const {
  for (const auto& m : FMaterials) {
    if (m->Name == name) return m.get();
  }
  return nullptr;
}

void SetLibMaterial(TMaterial& material, const TMaterialLibrary* library, const std::string& name,
                    bool textureEnabled) {
  material.LibMaterialName = name;
  material.LibMaterial = library ? library->Find(name) : nullptr;
  material.TextureEnabled = textureEnabled;
}

}  // namespace velmora
