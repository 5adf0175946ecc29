#include "render/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/geometric.hpp>

#include "render/flat_shading_source.h"
#include "render/gl_check.h"
#include "render/unit_meshes.h"
#include "scene/nodes.h"
#include "scene/scene.h"
#include "scene/terrain_height.h"

namespace velmora {

namespace {
constexpr int kCylinderSegments = 24;

// A library material, when the node names one that exists, decides the colour.
const glm::vec4& FrontDiffuse(const TMaterial& material) {
  return material.LibMaterial ? material.LibMaterial->Material.FrontProperties.Diffuse
                              : material.FrontProperties.Diffuse;
}
}  // namespace

TSceneRenderer::TSceneRenderer()
    : FProgram(kFlatShadingVertexSource, kFlatShadingFragmentSource),
      FModelLocation(FProgram.UniformLocation("uModel")),
      FViewProjectionLocation(FProgram.UniformLocation("uViewProjection")),
      FRadiiLocation(FProgram.UniformLocation("uRadii")),
      FColourLocation(FProgram.UniformLocation("uColour")),
      FLightDirectionLocation(FProgram.UniformLocation("uLightDirection")),
      FAmbientLocation(FProgram.UniformLocation("uAmbient")),
      FCube(UnitCubeTriangles()),
      FCylinder(UnitCylinderTriangles(kCylinderSegments)),
      FPlane(UnitPlaneTriangles()) {
  CheckGlError("creating the scene renderer");
}

TSceneRenderer::~TSceneRenderer() = default;

void TSceneRenderer::SetGround(const ITerrainHeight& terrain, const TGroundArea& area) {
  FGround = std::make_unique<TGlMesh>(GroundTriangles(terrain, area));
  CheckGlError("building the ground");
}

void TSceneRenderer::Render(const TScene& scene, const TCameraView& camera) {
  FLastTriangleCount = 0;
  glViewport(0, 0, camera.ViewportWidth, camera.ViewportHeight);
  glClearColor(BackgroundColour.r, BackgroundColour.g, BackgroundColour.b, BackgroundColour.a);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Planes are single quads seen from either side.
  glDisable(GL_CULL_FACE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  FProgram.Use();
  const glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
  glUniformMatrix4fv(FViewProjectionLocation, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const glm::vec3 light = glm::normalize(LightDirection);
  glUniform3f(FLightDirectionLocation, light.x, light.y, light.z);
  glUniform1f(FAmbientLocation, Ambient);

  if (FGround) DrawMesh(*FGround, glm::mat4(1.0f), GroundColour, 1.0f, 1.0f);
  DrawNode(scene.Objects(), glm::mat4(1.0f));

  glBindVertexArray(0);
  glUseProgram(0);
  CheckGlError("rendering the scene");
}

void TSceneRenderer::DrawNode(const TSceneNode& node, const glm::mat4& parentMatrix) {
  // An invisible node hides everything below it.
  if (!node.Visible) return;
  const glm::mat4 matrix = parentMatrix * node.LocalMatrix();
  switch (node.Kind()) {
    case TNodeKind::Cube: {
      const auto& cube = static_cast<const TCube&>(node);
      DrawMesh(FCube, glm::scale(matrix, {cube.CubeWidth, cube.CubeHeight, cube.CubeDepth}),
               FrontDiffuse(node.Material), 1.0f, 1.0f);
      break;
    }
    case TNodeKind::Cylinder: {
      const auto& cylinder = static_cast<const TCylinder&>(node);
      DrawMesh(FCylinder, glm::scale(matrix, {1.0f, cylinder.Height, 1.0f}), FrontDiffuse(node.Material),
               cylinder.BottomRadius, cylinder.TopRadius);
      break;
    }
    case TNodeKind::Plane: {
      const auto& plane = static_cast<const TPlane&>(node);
      DrawMesh(FPlane, glm::scale(matrix, {plane.Width, plane.Height, 1.0f}), FrontDiffuse(node.Material), 1.0f,
               1.0f);
      break;
    }
    default:
      // Anchors, lights, arrows and sprites have no shape of their own here.
      break;
  }
  for (int i = 0; i < node.Count(); ++i) DrawNode(*node.Children(i), matrix);
}

void TSceneRenderer::DrawMesh(const TGlMesh& mesh, const glm::mat4& model, const glm::vec4& colour,
                              float bottomRadius, float topRadius) {
  glUniformMatrix4fv(FModelLocation, 1, GL_FALSE, glm::value_ptr(model));
  glUniform2f(FRadiiLocation, bottomRadius, topRadius);
  glUniform4f(FColourLocation, colour.r, colour.g, colour.b, colour.a);
  mesh.Draw();
  FLastTriangleCount += mesh.TriangleCount();
}

}  // namespace velmora
