#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "render/camera_view.h"
#include "render/ground_grid.h"
#include "render/gl_mesh.h"
#include "render/shader_program.h"

namespace velmora {

class ITerrainHeight;
class TScene;
class TSceneNode;

// The plain renderer: every visible cube, cylinder and plane of the scene in its material's
// front diffuse colour, flat-shaded under one directional light, over the ground. It holds
// GL objects, so it lives inside the window's GL context and must be destroyed before it.
//
// A richer renderer replaces this class as a whole: the platform only calls SetGround once,
// then per frame Render(scene, camera) and reads LastTriangleCount().
class TSceneRenderer {
 public:
  TSceneRenderer();
  ~TSceneRenderer();
  TSceneRenderer(const TSceneRenderer&) = delete;
  TSceneRenderer& operator=(const TSceneRenderer&) = delete;

  // Builds the ground's mesh from the terrain over the area; until then no ground is drawn.
  void SetGround(const ITerrainHeight& terrain, const TGroundArea& area = {});

  // Clears to BackgroundColour and draws one frame into the current framebuffer, sized by
  // the camera's viewport.
  void Render(const TScene& scene, const TCameraView& camera);

  int LastTriangleCount() const { return FLastTriangleCount; }

  glm::vec4 BackgroundColour{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 GroundColour{0.5f, 0.5f, 0.5f, 1.0f};
  // Points from the scene toward the light.
  glm::vec3 LightDirection{0.35f, 1.0f, 0.55f};
  float Ambient = 0.35f;  // share of the colour that unlit faces keep, 0..1

 private:
  void DrawNode(const TSceneNode& node, const glm::mat4& parentMatrix);
  void DrawMesh(const TGlMesh& mesh, const glm::mat4& model, const glm::vec4& colour, float bottomRadius,
                float topRadius);

  TShaderProgram FProgram;
  GLint FModelLocation;
  GLint FViewProjectionLocation;
  GLint FRadiiLocation;
  GLint FColourLocation;
  GLint FLightDirectionLocation;
  GLint FAmbientLocation;
  TGlMesh FCube;
  TGlMesh FCylinder;
  TGlMesh FPlane;
  std::unique_ptr<TGlMesh> FGround;
  int FLastTriangleCount = 0;
};

}  // namespace velmora
