/*
 * Lays a frame's inputs end to end as bytes, so that two frames can be compared without drawing
 * either. Each function appends one part to the fingerprint it is given and clears nothing, so the
 * caller must empty it first and add the parts in the same order every time. Optional parts write
 * their address or a presence flag before their fields. Textures and the sky's stars are not
 * copied in: addresses, counts and revision numbers stand for them.
 */
#include "render/frame_fingerprint.h"

#include "render/frame_lighting.h"
#include "render/quad_batch.h"
#include "render/scene_contents.h"
#include "render/surface.h"
#include "scene/lens_flare.h"
#include "scene/material.h"
#include "scene/nodes.h"
#include "scene/sky_dome.h"
#include "scene/terrain_renderer.h"
#include "scene/viewer_buffer.h"

namespace velmora {

void AddSurface(TFrameFingerprint& out, const TSurface& surface) {
  out.Add(surface.FrontDiffuse);
  out.Add(surface.BackDiffuse);
  out.Add(surface.Ambient);
  out.Add(surface.Emission);
  out.Add(surface.TextureScale);
  // The picture goes in by address, null when there is none, and its pixels are not read. New
  // pixels at the same address show only through TextureRevision.
  out.Add(surface.Picture ? surface.Picture->get() : nullptr);
  out.Add(surface.TextureOwner);
  out.Add(surface.TextureRevision);
  out.Add(surface.Blending);
  out.Add(surface.PolygonMode);
  out.Add(surface.Lit);
  out.Add(surface.Fogged);
  out.Add(surface.DepthWrite);
}

void AddBuffer(TFrameFingerprint& out, const TViewerBuffer* buffer) {
  // Only the presence goes in, not the address, so two buffers with equal settings give equal
  // bytes.
  out.Add(buffer != nullptr);
  if (!buffer) return;
  out.Add(buffer->BackgroundColor);
  out.Add(buffer->FogEnable);
  out.Add(buffer->FogStart);
  out.Add(buffer->FogEnd);
  out.Add(buffer->FogColor);
}

void AddContents(TFrameFingerprint& out, const TSceneContents& contents, const TFrameLighting& lighting) {
  for (const TObjectBatch& batch : contents.Objects.Batches()) {
    // The key's fields are added one at a time, which keeps any padding between them out of the
    // bytes.
    const TBatchKey& key = batch.Key;
    out.Add(key.Shape);
    out.Add(key.TextureOwner);
    out.Add(key.TextureRevision);
    out.Add(key.TextureRaw);
    out.Add(key.Blending);
    out.Add(key.PolygonMode);
    out.Add(key.Lit);
    out.Add(key.Fogged);
    out.Add(key.DepthWrite);
    out.Add(key.DoubleSided);
    out.Add(key.FineGrid);
    // AddAll writes the count before the instances, so two instances followed by three in the next
    // batch differ from three followed by two.
    out.AddAll(batch.Instances);
  }
  out.Add(lighting.Eye);
  out.Add(lighting.SceneAmbient);
  out.Add(lighting.SunDirection);
  out.Add(lighting.SunColour);
  out.Add(lighting.LampCount);
  // Lamp slots from LampCount on stay out: SetLamps does not send them either, so leftovers there
  // must not make equal frames differ.
  for (int i = 0; i < lighting.LampCount; ++i) {
    const TLamp& lamp = lighting.Lamps[static_cast<size_t>(i)];
    out.Add(lamp.Position);
    out.Add(lamp.Reach);
    out.Add(lamp.Colour);
    out.Add(lamp.Ambient);
    out.Add(lamp.SpotDirection);
    out.Add(lamp.SpotCosCutOff);
    out.Add(lamp.Attenuation);
  }
  out.Add(lighting.FogOn);
  out.Add(lighting.FogStart);
  out.Add(lighting.FogEnd);
  out.Add(lighting.FogColour);

  const TSkyDome* sky = contents.SkyDome;
  out.Add(sky);
  if (sky) {
    out.Add(contents.SkyRotation);
    out.Add(sky->Revision);
    out.AddAll(sky->Bands);
    // Only the number of stars is added; a star that moves or changes colour shows through the
    // sky's Revision.
    out.Add(sky->Stars.size());
    out.Add(sky->Twinkle);
  }
  for (const TSkySprite& sprite : contents.SkySprites) {
    out.Add(sprite.Sprite);
    out.Add(sprite.Direction);
    out.Add(sprite.HalfWidth);
    out.Add(sprite.HalfHeight);
    // The material is resolved afresh here, so a changed material shows although the sprite's
    // address is the same. The sprite pointer must not be null.
    AddSurface(out, ResolveSurface(sprite.Sprite->Material));
  }
  const TLensFlare* flare = contents.LensFlare;
  out.Add(flare);
  if (flare) {
    out.Add(contents.LensFlarePosition);
    out.Add(flare->Size);
    out.Add(flare->Seed);
    out.Add(flare->NumStreaks);
    out.Add(flare->NumSecs);
  }
}

void AddTerrain(TFrameFingerprint& out, const TTerrainRenderer* terrain, const TMaterialLibrary* materials) {
  out.Add(terrain);
  if (!terrain) return;
  out.Add(terrain->HeightDataSource);
  out.Add(terrain->Position);
  out.Add(terrain->Scale);
  out.Add(terrain->Direction);
  out.Add(terrain->Up);
  out.Add(terrain->TileSize);
  out.Add(terrain->QualityDistance);
  out.Add(terrain->CLODPrecision);
  out.Add(terrain->TilesPerTexture);
  // The material is looked up by name on each call, so a different material under the same name
  // changes the address that follows. Without a library, or without a match, a null goes in and
  // the terrain's part ends there.
  const TLibMaterial* ground = materials ? materials->Find(terrain->MaterialName) : nullptr;
  out.Add(ground);
  if (!ground) return;
  AddSurface(out, LibrarySurface(*ground, true));
  // The library cannot be null here, since the ground material was found in it.
  const TLibMaterial* detail = ground->Texture2Name.empty() ? nullptr : materials->Find(ground->Texture2Name);
  out.Add(detail);
  if (detail) {
    out.Add(detail->Material.Texture.get());
    out.Add(detail->Revision);
    out.Add(detail->TextureScale);
  }
}

// The runs go in beside the vertices because the same vertices look different when another stretch
// of them is textured.
void AddOverlay(TFrameFingerprint& out, const TQuadBatch& overlay) {
  out.AddAll(overlay.Vertices());
  for (const TQuadRun& run : overlay.Runs()) {
    out.Add(run.Textured);
    out.Add(run.FirstVertex);
    out.Add(run.VertexCount);
  }
}

}  // namespace velmora
