/*
 * Keeps the scene tree and the orientation of its nodes. A parent owns its children through
 * unique_ptr and each child points back with a plain pointer, so Adopt and Detach change both
 * sides together. Direction and up writes end in DirectionChanged or UpChanged, which repair the
 * pair at once or, inside BeginUpdate and EndUpdate, only flag it for the outermost EndUpdate.
 * Matrices are computed from the current vectors on every call, so there is no cache to
 * invalidate.
 */
#include "scene/scene_node.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "scene/collision_behaviour.h"
#include "scene/orientation.h"
#include "scene/sound_emitter.h"

namespace velmora {

void TCoordinates::SetVector(const glm::vec3& v) const {
  switch (FKind) {
    case TCoordinatesKind::Position: FNode->SetPosition(v); break;
    case TCoordinatesKind::Direction: FNode->SetDirection(v); break;
    case TCoordinatesKind::Up: FNode->SetUp(v); break;
  }
}

namespace {
void SetCoordinate(TSceneNode& node, TCoordinatesKind kind, int axis, float v) {
  switch (kind) {
    case TCoordinatesKind::Position: node.SetPositionCoordinate(axis, v); break;
    case TCoordinatesKind::Direction: node.SetDirectionCoordinate(axis, v); break;
    case TCoordinatesKind::Up: node.SetUpCoordinate(axis, v); break;
  }
}

// Rodrigues' rotation of v about the unit axis k by `radians`.
glm::vec3 Rotate(const glm::vec3& v, const glm::vec3& k, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return v * c + glm::cross(k, v) * s + k * glm::dot(k, v) * (1.0f - c);
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

void TCoordinates::SetX(float v) const { SetCoordinate(*FNode, FKind, 0, v); }
void TCoordinates::SetY(float v) const { SetCoordinate(*FNode, FKind, 1, v); }
void TCoordinates::SetZ(float v) const { SetCoordinate(*FNode, FKind, 2, v); }

TSceneNode::TSceneNode(TNodeKind kind) : FKind(kind) {}

TSceneNode::~TSceneNode() {
  // Children go first so that nothing below refers to a half-destroyed parent.
  while (!FChildren.empty()) FChildren.pop_back();
}

int TSceneNode::IndexOfChild(const TSceneNode* child) const {
  for (size_t i = 0; i < FChildren.size(); ++i) {
    if (FChildren[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

void TSceneNode::Adopt(std::unique_ptr<TSceneNode> child) {
  if (!child) return;
  child->FParent = this;
  FChildren.push_back(std::move(child));
}

std::unique_ptr<TSceneNode> TSceneNode::Detach() {
  if (!FParent) return nullptr;
  auto& siblings = FParent->FChildren;
  // Searched from the newest: a world is torn down newest object first, and a scan from the
  // front would make clearing a large course quadratic.
  const auto it = std::find_if(siblings.rbegin(), siblings.rend(),
                               [this](const std::unique_ptr<TSceneNode>& n) { return n.get() == this; });
  if (it == siblings.rend()) return nullptr;
  // Ownership leaves the slot before the erase, which then drops an empty pointer instead of
  // destroying this node.
  std::unique_ptr<TSceneNode> self = std::move(*it);
  // A reverse iterator's base() is one place further on, hence the next: with 3 children and the
  // last one found, this erases index 2.
  siblings.erase(std::next(it).base());
  FParent = nullptr;
  return self;
}

void TSceneNode::MoveChildTo(TSceneNode* child, int newIndex) {
  const int from = IndexOfChild(child);
  if (from < 0) return;
  auto node = std::move(FChildren[from]);
  FChildren.erase(FChildren.begin() + from);
  // Clamped after the removal, so the index counts places among the remaining children: moving A
  // to 2 in A, B, C gives B, C, A.
  newIndex = std::clamp(newIndex, 0, static_cast<int>(FChildren.size()));
  FChildren.insert(FChildren.begin() + newIndex, std::move(node));
}

void TSceneNode::Free() {
  std::unique_ptr<TSceneNode> self = Detach();
  // `self` goes out of scope here and takes the subtree with it.
}

void TSceneNode::SetPosition(const glm::vec3& p) { FPosition = p; }

void TSceneNode::SetPositionCoordinate(int axis, float value) { FPosition[axis] = value; }

void TSceneNode::SetDirection(const glm::vec3& d) {
  FDirection = d;
  DirectionChanged();
}

void TSceneNode::SetDirectionCoordinate(int axis, float value) {
  // Outside a group the rule runs after each coordinate, so the next write meets normalised
  // values: writing X = 1 on (0, 0, 1) leaves about (0.707, 0, 0.707).
  FDirection[axis] = value;
  DirectionChanged();
}

void TSceneNode::SetUp(const glm::vec3& u) {
  FUp = u;
  UpChanged();
}

void TSceneNode::SetUpCoordinate(int axis, float value) {
  FUp[axis] = value;
  UpChanged();
}

void TSceneNode::BeginUpdate() { ++FUpdateCount; }

void TSceneNode::EndUpdate() {
  if (FUpdateCount <= 0) return;
  // Inner ends of nested groups stop here and leave the pending flags for the outermost one.
  if (--FUpdateCount > 0) return;
  // One grouped change: when the direction was written, it leads; else the up vector does.
  if (FDirectionPending) {
    ApplyDirectionRule(FDirection, FUp);
  } else if (FUpPending) {
    ApplyUpRule(FDirection, FUp);
  }
  FDirectionPending = FUpPending = false;
}

void TSceneNode::DirectionChanged() {
  if (FUpdateCount > 0) {
    FDirectionPending = true;
    return;
  }
  ApplyDirectionRule(FDirection, FUp);
}

void TSceneNode::UpChanged() {
  if (FUpdateCount > 0) {
    FUpPending = true;
    return;
  }
  ApplyUpRule(FDirection, FUp);
}

glm::vec3 TSceneNode::RightVector() const { return glm::cross(FDirection, FUp); }

void TSceneNode::Turn(float degrees) {
  // Turning about up toward direction × up: positive angles go to the node's right.
  const glm::vec3 right = RightVector();
  const float a = degrees * kDegToRad;
  BeginUpdate();
  // The result stays in the plane square to up, so the rule keeps up as it was. From direction +Z
  // and up +Y, right is -X, and 90 degrees turns the node to -X.
  SetDirection(FDirection * std::cos(a) + right * std::sin(a));
  EndUpdate();
}

void TSceneNode::Pitch(float degrees) {
  // Rotate needs a unit axis.
  const glm::vec3 axis = glm::normalize(RightVector());
  const float a = degrees * kDegToRad;  // about the right axis, a positive pitch lifts the nose
  const glm::vec3 d = Rotate(FDirection, axis, a);
  const glm::vec3 u = Rotate(FUp, axis, a);
  BeginUpdate();
  // Both vectors are written directly, so the rule sees them already rotated, and flagging the
  // direction makes up the one that is adjusted. From direction +Z and up +Y, 90 degrees gives
  // direction +Y and up -Z.
  FDirection = d;
  FUp = u;
  FDirectionPending = true;
  EndUpdate();
}

void TSceneNode::Move(float distance) { FPosition += FDirection * distance; }

void TSceneNode::SetTurnAngle(float degrees) {
  // Only the difference is applied: going from 30 to 45 turns by 15. Turn and SetDirection leave
  // the stored angle alone.
  Turn(degrees - FTurnAngle);
  FTurnAngle = degrees;
}

void TSceneNode::SetPitchAngle(float degrees) {
  Pitch(degrees - FPitchAngle);
  FPitchAngle = degrees;
}

glm::mat4 TSceneNode::LocalMatrix() const {
  // Up × direction is the opposite of RightVector and makes the frame right-handed: +Y × +Z gives
  // +X.
  const glm::vec3 x = glm::cross(FUp, FDirection) * Scale.x;
  const glm::vec3 y = FUp * Scale.y;
  const glm::vec3 z = FDirection * Scale.z;
  return glm::mat4(glm::vec4(x, 0.0f), glm::vec4(y, 0.0f), glm::vec4(z, 0.0f), glm::vec4(FPosition, 1.0f));
}

glm::mat4 TSceneNode::AbsoluteMatrix() const {
  glm::mat4 m = LocalMatrix();
  // Ancestors multiply from the left, so a point passes through the node's own matrix first and
  // the root's last.
  for (const TSceneNode* p = FParent; p; p = p->FParent) m = p->LocalMatrix() * m;
  return m;
}

glm::vec3 TSceneNode::AbsolutePosition() const { return glm::vec3(AbsoluteMatrix()[3]); }

TCollisionBehaviour* TSceneNode::AddCollision(TCollisionManager* manager, TCollisionBoundingMode mode) {
  // The old body is destroyed before the new one is built; assignment alone would briefly have
  // both alive for this node.
  FCollision.reset();
  FCollision = std::make_unique<TCollisionBehaviour>(*this, manager, mode);
  return FCollision.get();
}

void TSceneNode::RemoveCollision() { FCollision.reset(); }

void TSceneNode::SetSoundEmitter(std::unique_ptr<ISoundEmitter> emitter) { FSoundEmitter = std::move(emitter); }

}  // namespace velmora
