#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "scene/material.h"

namespace velmora {

class TCollisionBehaviour;
class TCollisionManager;
class ISoundEmitter;
class TSceneNode;

enum class TNodeKind : uint8_t {
  DummyCube,
  Cube,
  Cylinder,
  Plane,
  ArrowLine,
  LightSource,
  Sprite,
  Camera,
  SkyDome,
  LensFlare,
  HUDText,
  GuiForm,
  GuiButton,
  GuiLabel,
};
enum class TCollisionBoundingMode : uint8_t { cbmCube, cbmFaces };

// Which of a node's three vectors a TCoordinates handle writes.
enum class TCoordinatesKind : uint8_t { Position, Direction, Up };

// A live handle on a node's position, direction or up vector: writing through it moves or
// turns the node, and direction/up writes follow the orientation rule.
class TCoordinates {
 public:
  TCoordinates(TSceneNode& node, TCoordinatesKind kind) : FNode(&node), FKind(kind) {}
  void SetVector(const glm::vec3& v) const;  // one change
  void SetX(float v) const;                  // one change each
  void SetY(float v) const;
  void SetZ(float v) const;

 private:
  TSceneNode* FNode;
  TCoordinatesKind FKind;
};

// A node of the scene tree. A parent owns its children; freeing a node frees its subtree.
// The local frame is: X axis = up × direction, Y axis = up, Z axis = direction, each scaled
// by Scale, then moved to Position, all relative to the parent.
class TSceneNode {
 public:
  virtual ~TSceneNode();
  TSceneNode(const TSceneNode&) = delete;
  TSceneNode& operator=(const TSceneNode&) = delete;

  TNodeKind Kind() const { return FKind; }

  int32_t Tag = 0;
  bool Visible = true;
  glm::vec3 Scale{1.0f, 1.0f, 1.0f};
  TMaterial Material;

  // --- tree ---
  TSceneNode* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  TSceneNode* Children(int index) const { return FChildren.at(index).get(); }
  int IndexOfChild(const TSceneNode* child) const;

  template <class T>
  T* AddNewChild() {
    auto node = std::make_unique<T>();
    T* raw = node.get();
    Adopt(std::move(node));
    return raw;
  }
  // Appends a node as the last child.
  void Adopt(std::unique_ptr<TSceneNode> child);
  // Takes this node out of its parent and hands over its ownership.
  std::unique_ptr<TSceneNode> Detach();
  // Moves a child to another place among the children (0 = first).
  void MoveChildTo(TSceneNode* child, int newIndex);
  // Removes this node from its parent and destroys it with its subtree.
  // A node without a parent cannot free itself; its owner destroys it.
  void Free();

  // --- position and orientation ---
  const glm::vec3& Position() const { return FPosition; }
  const glm::vec3& Direction() const { return FDirection; }
  const glm::vec3& Up() const { return FUp; }
  TCoordinates GetPosition() { return {*this, TCoordinatesKind::Position}; }
  TCoordinates GetDirection() { return {*this, TCoordinatesKind::Direction}; }
  TCoordinates GetUp() { return {*this, TCoordinatesKind::Up}; }

  void SetPosition(const glm::vec3& p);
  void SetPositionCoordinate(int axis, float value);
  // Each call is one change, after which the orientation rule runs (unless grouped).
  void SetDirection(const glm::vec3& d);
  void SetDirectionCoordinate(int axis, float value);
  void SetUp(const glm::vec3& u);
  void SetUpCoordinate(int axis, float value);

  // Groups direction/up writes into one change: the orientation rule runs once, at the
  // outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // direction × up: the node's own right-hand side.
  glm::vec3 RightVector() const;

  // Rotates about the node's own up axis; a positive angle (degrees) turns it to its own
  // right, which seen from above is clockwise. One grouped change.
  void Turn(float degrees);
  // Rotates about the node's right axis; a positive angle (degrees) lifts the nose.
  void Pitch(float degrees);
  // Moves along the direction by `distance` scene units.
  void Move(float distance);

  float TurnAngle() const { return FTurnAngle; }
  void SetTurnAngle(float degrees);
  float PitchAngle() const { return FPitchAngle; }
  void SetPitchAngle(float degrees);

  glm::mat4 LocalMatrix() const;
  glm::mat4 AbsoluteMatrix() const;
  glm::vec3 AbsolutePosition() const;

  // Where the node is drawn when that is not where it is: a car from the network eases out a
  // correction on screen while its collisions and laps go by the state it was given. Null: the
  // node is drawn where it is. Only the renderer reads it.
  std::unique_ptr<glm::mat4> DrawnMatrix;
  glm::mat4 DrawnLocalMatrix() const { return DrawnMatrix ? *DrawnMatrix : LocalMatrix(); }

  // --- attachments ---
  TCollisionBehaviour* Collision() const { return FCollision.get(); }
  // Gives the node a collision body registered with `manager` (none when manager is null),
  // replacing any it had.
  TCollisionBehaviour* AddCollision(TCollisionManager* manager, TCollisionBoundingMode mode);
  void RemoveCollision();

  ISoundEmitter* SoundEmitter() const { return FSoundEmitter.get(); }
  void SetSoundEmitter(std::unique_ptr<ISoundEmitter> emitter);

 protected:
  explicit TSceneNode(TNodeKind kind);

 private:
  void DirectionChanged();
  void UpChanged();

  TNodeKind FKind;
  TSceneNode* FParent = nullptr;
  std::vector<std::unique_ptr<TSceneNode>> FChildren;
  glm::vec3 FPosition{0.0f, 0.0f, 0.0f};
  glm::vec3 FDirection{0.0f, 0.0f, 1.0f};
  glm::vec3 FUp{0.0f, 1.0f, 0.0f};
  float FTurnAngle = 0.0f;
  float FPitchAngle = 0.0f;
  int FUpdateCount = 0;
  bool FDirectionPending = false;
  bool FUpPending = false;
  std::unique_ptr<TCollisionBehaviour> FCollision;
  std::unique_ptr<ISoundEmitter> FSoundEmitter;
};

}  // namespace velmora
