/*
 * Flattens the visible scene tree into the lists a frame is drawn from. CollectScene empties the
 * output, then one depth-first walk multiplies the matrices down the tree and sorts nodes by kind:
 * shapes, arrows and ordinary sprites become instances batched by key, while lamps, the sky and
 * the lens flare go to places of their own. Shapes outside the frustum are counted and dropped.
 * The output keeps pointers to sky, flare and sky sprite nodes, so those must outlive its use.
 */
#include "render/scene_contents.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "render/camera_view.h"
#include "render/frustum.h"
#include "render/surface.h"
#include "scene/lens_flare.h"
#include "scene/nodes.h"
#include "scene/sky_dome.h"

namespace velmora {

namespace {

// Turns a shape built along Y so that it lies along Z (an arrow's axis): Y goes to Z, Z to -Y.
const glm::mat4 kYToZ{glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, 1, 0), glm::vec4(0, -1, 0, 0), glm::vec4(0, 0, 0, 1)};

// Takes the scale out of a matrix and keeps its directions: a column (0, 3, 0) becomes (0, 1, 0).
// A zero column stays zero instead of being divided by its length.
glm::mat3 UnitColumns(const glm::mat4& m) {
  glm::mat3 r(m);
  for (int i = 0; i < 3; ++i) {
    const float length = glm::length(r[i]);
    if (length > 0.0f) r[i] /= length;
  }
  return r;
}

class TCollector {
 public:
  TCollector(const TCameraView& view, const TFrustum& frustum, TSceneContents& out)
      : FFrustum(frustum), FOut(out) {
    const glm::mat4 viewMatrix = view.ViewMatrix();
    // The rows of the view's rotation are the camera's right, up and backward in the world.
    FCameraRight = glm::vec3(viewMatrix[0][0], viewMatrix[1][0], viewMatrix[2][0]);
    // glm indexes by column first, so a fixed second index reads along a row.
    FCameraUp = glm::vec3(viewMatrix[0][1], viewMatrix[1][1], viewMatrix[2][1]);
    FCameraBack = glm::vec3(viewMatrix[0][2], viewMatrix[1][2], viewMatrix[2][2]);
  }

  // sky is null outside a dome. It is passed by value, so a dome changes it for its own subtree
  // and not for its siblings.
  void Walk(const TSceneNode& node, const glm::mat4& parent, const TSkyDome* sky, const glm::mat4& skyMatrix) {
    if (!node.Visible) return;
    const glm::mat4 world = parent * node.DrawnLocalMatrix();
    switch (node.Kind()) {
      case TNodeKind::HUDText:
      case TNodeKind::GuiForm:
      case TNodeKind::GuiButton:
      case TNodeKind::GuiLabel:
        return;  // the overlay draws these, with everything under them
      case TNodeKind::Cube: {
        const auto& cube = static_cast<const TCube&>(node);
        // The size goes into this shape's matrix alone; children get the unscaled world, so a
        // child at x = 1 in a cube 4 wide stays 1 away.
        AddShape(node, TShapeKind::Cube, glm::scale(world, {cube.CubeWidth, cube.CubeHeight, cube.CubeDepth}), 1, 1);
        break;
      }
      case TNodeKind::Cylinder: {
        const auto& cylinder = static_cast<const TCylinder&>(node);
        AddShape(node, TShapeKind::Cylinder, glm::scale(world, {1.0f, cylinder.Height, 1.0f}), cylinder.BottomRadius,
                 cylinder.TopRadius);
        break;
      }
      case TNodeKind::Plane: {
        const auto& plane = static_cast<const TPlane&>(node);
        AddPart(ResolveSurface(node.Material), TShapeKind::Quad, glm::scale(world, {plane.Width, plane.Height, 1.0f}),
                1, 1, !plane.SingleQuad);
        break;
      }
      case TNodeKind::ArrowLine:
        AddArrow(static_cast<const TArrowLine&>(node), world);
        break;
      case TNodeKind::LightSource: {
        const auto& light = static_cast<const TLightSource&>(node);
        // Not tested against the frustum: a lamp out of view can still light what is in view.
        if (light.Shining) FOut.Lamps.push_back(LampOf(light, world));
        break;
      }
      case TNodeKind::Sprite:
        if (sky) {
          AddSkySprite(static_cast<const TSprite&>(node), world, skyMatrix);
        } else {
          AddSprite(static_cast<const TSprite&>(node), world);
        }
        break;
      case TNodeKind::SkyDome:
        // The first dome met supplies the drawn sky; sprites below a later one are still
        // collected, relative to that dome.
        if (!FOut.SkyDome) {
          FOut.SkyDome = static_cast<const TSkyDome*>(&node);
          FOut.SkyRotation = UnitColumns(world);
        }
        sky = static_cast<const TSkyDome*>(&node);
        for (int i = 0; i < node.Count(); ++i) Walk(*node.Children(i), world, sky, world);
        // The children were walked above with this dome's matrix; falling through would collect
        // them twice.
        return;
      case TNodeKind::LensFlare:
        if (!FOut.LensFlare) {
          FOut.LensFlare = static_cast<const TLensFlare*>(&node);
          FOut.LensFlarePosition = glm::vec3(world[3]);
        }
        break;
      default:
        break;  // anchors and cameras show nothing themselves
    }
    for (int i = 0; i < node.Count(); ++i) Walk(*node.Children(i), world, sky, skyMatrix);
  }

 private:
  static TBatchKey KeyOf(TShapeKind shape, const TSurface& surface, bool fineGrid) {
    TBatchKey key;
    key.Shape = shape;
    // Without a picture the texture fields keep their defaults, so differing texture owners do not
    // split untextured surfaces into separate batches.
    if (surface.Picture && *surface.Picture) {
      key.TextureOwner = surface.TextureOwner;
      key.TextureRevision = surface.TextureRevision;
      key.TextureRaw = surface.Picture->get();
    }
    key.Blending = surface.Blending;
    key.PolygonMode = surface.PolygonMode;
    key.Lit = surface.Lit;
    key.Fogged = surface.Fogged;
    key.DepthWrite = surface.DepthWrite;
    // A plane is one sheet seen from both sides; the closed shapes only show their outside.
    key.DoubleSided = shape == TShapeKind::Quad;
    key.FineGrid = fineGrid && shape == TShapeKind::Quad && surface.Lit;
    return key;
  }

  static TObjectInstance InstanceOf(const glm::mat4& model, const TSurface& surface, float bottomRadius,
                                    float topRadius) {
    return {model,
            surface.FrontDiffuse,
            surface.BackDiffuse,
            glm::vec4(surface.Ambient, 1.0f),
            glm::vec4(surface.Emission, 1.0f),
            {bottomRadius, topRadius, surface.TextureScale.x, surface.TextureScale.y}};
  }

  bool Visible(const glm::mat4& bounds) {
    glm::vec3 low, high;
    TransformedUnitBox(bounds, low, high);
    if (FFrustum.IntersectsBox(low, high)) return true;
    ++FOut.CulledShapes;
    return false;
  }

  void AddPart(const TSurface& surface, TShapeKind shape, const glm::mat4& model, float bottomRadius,
               float topRadius, bool fineGrid = false) {
    // The unit cylinder has radius 1, twice the unit box's half size.
    const float across = shape == TShapeKind::Cylinder ? 2.0f * std::max(std::abs(bottomRadius), std::abs(topRadius))
                                                       : 1.0f;
    // The widening serves the test alone; the instance gets the plain model and its radii
    // separately. Radii of 2 and 0.5 give across = 4, a box from -2 to 2.
    if (!Visible(glm::scale(model, {across, 1.0f, across}))) return;
    FOut.Objects.Add(KeyOf(shape, surface, fineGrid), surface.Picture, InstanceOf(model, surface, bottomRadius, topRadius));
  }

  void AddShape(const TSceneNode& node, TShapeKind shape, const glm::mat4& model, float bottomRadius,
                float topRadius) {
    AddPart(ResolveSurface(node.Material), shape, model, bottomRadius, topRadius);
  }

  // A shaft along Z from -Height/2 to Height/2 with a head on each end: the top head points
  // along +Z, the bottom head along -Z.
  void AddArrow(const TArrowLine& arrow, const glm::mat4& world) {
    const TSurface surface = ResolveSurface(arrow.Material);
    const float half = arrow.Height * 0.5f;
    const auto part = [&](float centre, float length, float bottomRadius, float topRadius) {
      if (length <= 0.0f) return;
      // Applied right to left: stretch along Y, turn onto Z, shift along the arrow, then place in
      // the world.
      const glm::mat4 model = glm::scale(glm::translate(world, {0.0f, 0.0f, centre}) * kYToZ, {1.0f, length, 1.0f});
      AddPart(surface, TShapeKind::Cylinder, model, bottomRadius, topRadius);
    };
    part(0.0f, arrow.Height, arrow.BottomRadius, arrow.TopRadius);
    // For a Height of 10 and a head of 2 the centre is 5 + 1 = 6, so the head spans 5 to 7 and
    // starts where the shaft ends.
    part(half + arrow.TopArrowHeadHeight * 0.5f, arrow.TopArrowHeadHeight, arrow.TopArrowHeadRadius, 0.0f);
    // The cylinder's bottom lies towards -Z after the turn, so here the zero radius, the tip,
    // comes first.
    part(-half - arrow.BottomArrowHeadHeight * 0.5f, arrow.BottomArrowHeadHeight, 0.0f, arrow.BottomArrowHeadRadius);
  }

  // Faces the camera: the camera's right and up span it, at the node's place.
  void AddSprite(const TSprite& sprite, const glm::mat4& world) {
    TSurface surface = ResolveSurface(sprite.Material);
    surface.Lit = false;  // a sprite shines by its own colours
    // Only the node's position is used: its rotation and scale do not affect the sprite.
    const glm::mat4 model(glm::vec4(FCameraRight * sprite.Width, 0.0f), glm::vec4(FCameraUp * sprite.Height, 0.0f),
                          glm::vec4(FCameraBack, 0.0f), world[3]);
    AddPart(surface, TShapeKind::Quad, model, 1.0f, 1.0f);
  }

  void AddSkySprite(const TSprite& sprite, const glm::mat4& world, const glm::mat4& skyMatrix) {
    // The sky is kept as directions and angular sizes, so the dome's own position drops out. A
    // sprite 20 wide at distance 100 gets a half width of 0.5 × 20 / 100 = 0.1; one at the dome's
    // centre has no direction and is left out.
    const glm::vec3 offset = glm::vec3(world[3]) - glm::vec3(skyMatrix[3]);
    const float distance = glm::length(offset);
    if (distance <= 0.0f) return;
    FOut.SkySprites.push_back(
        {&sprite, offset / distance, 0.5f * sprite.Width / distance, 0.5f * sprite.Height / distance});
  }

  const TFrustum& FFrustum;
  TSceneContents& FOut;
  glm::vec3 FCameraRight{1, 0, 0};
  glm::vec3 FCameraUp{0, 1, 0};
  glm::vec3 FCameraBack{0, 0, 1};
};

}  // namespace

void TSceneContents::Clear() {
  Objects.Clear();
  Lamps.clear();
  SkyDome = nullptr;
  SkyRotation = glm::mat3(1.0f);
  SkySprites.clear();
  LensFlare = nullptr;
  LensFlarePosition = glm::vec3(0.0f);
  CulledShapes = 0;
}

void CollectScene(const TSceneNode& root, const TCameraView& view, const TFrustum& frustum, TSceneContents& out) {
  // Cleared first, so nothing from an earlier call, node pointers included, remains in the result.
  out.Clear();
  TCollector(view, frustum, out).Walk(root, glm::mat4(1.0f), nullptr, glm::mat4(1.0f));
}

}  // namespace velmora
