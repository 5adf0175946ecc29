/*
 * Flattens a material into a TSurface, either from a library entry or from the node's own
 * properties. Both routes share FromMaterial for colours and state, then add the picture and the
 * keys for its upload.
 */
#include "render/surface.h"

namespace velmora {

namespace {
TSurface FromMaterial(const TMaterial& material) {
  TSurface surface;
  surface.FrontDiffuse = material.FrontProperties.Diffuse;
  surface.BackDiffuse = material.BackProperties.Diffuse;
  surface.Ambient = glm::vec3(material.FrontProperties.Ambient);
  surface.Emission = glm::vec3(material.FrontProperties.Emission);
  surface.Blending = material.BlendingMode;
  surface.PolygonMode = material.FrontProperties.PolygonMode;
  surface.Lit = !material.NoLighting;
  surface.Fogged = !material.IgnoreFog;
  // Blended faces are seen through: they would hide what is drawn behind them later.
  surface.DepthWrite = !material.NoZWrite && material.BlendingMode == TBlendingMode::bmOpaque;
  return surface;
}
}  // namespace

TSurface LibrarySurface(const TLibMaterial& library, const bool textured) {
  TSurface surface = FromMaterial(library.Material);
  surface.TextureScale = library.TextureScale;
  if (textured && library.Material.Texture) {
    // Points at the material's own shared_ptr without taking a share, so the surface must not
    // outlive the material.
    surface.Picture = &library.Material.Texture;
    surface.TextureOwner = &library;
    surface.TextureRevision = library.Revision;
  }
  return surface;
}

TSurface ResolveSurface(const TMaterial& material) {
  if (material.LibMaterial) return LibrarySurface(*material.LibMaterial, material.TextureEnabled);
  TSurface surface = FromMaterial(material);
  if (material.Texture) {
    surface.Picture = &material.Texture;
    // The picture's address is the key here, and the revision stays 0, so a different picture
    // object means a different key.
    surface.TextureOwner = material.Texture.get();
  }
  return surface;
}

}  // namespace velmora
