#include "scene/oriented_box.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace velmora {

namespace {

// Contact tolerance: a gap this small is rounding, not daylight. Relative to the sizes and
// distances involved (a few float roundings: 2 cm on the far side of a 200-tile course),
// plus a floor for boxes at the origin.
constexpr double kRelativeTolerance = 1e-6;
constexpr double kAbsoluteTolerance = 1e-6;  // scene units
// Edge pairs closer to parallel than this (squared sine) give no axis of their own; the
// face normals already cover them.
constexpr double kParallel = 1e-10;

bool IsUsable(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-30f && std::isfinite(len);
}

// Any unit vector perpendicular to the unit vector d.
glm::vec3 Perpendicular(const glm::vec3& d) {
  const glm::vec3 helper = std::abs(d.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(d, helper));
}

}  // namespace

TOrientedBox MakeOrientedBox(const glm::mat4& matrix, const glm::vec3& halfSize) {
  TOrientedBox box;
  box.Centre = glm::vec3(matrix[3]);
  std::array<bool, 3> usable{};
  for (int k = 0; k < 3; ++k) {
    const glm::vec3 column(matrix[k]);
    usable[k] = IsUsable(column);
    const float len = usable[k] ? glm::length(column) : 0.0f;
    box.Axes[k] = usable[k] ? column / len : glm::vec3(0.0f);
    box.HalfExtents[k] = std::abs(halfSize[k]) * len;
  }
  // A collapsed column (zero scale) still needs a direction, or the box loses its face
  // normals; any direction square to the others will do, since its half length is 0.
  const int missing = !usable[0] + !usable[1] + !usable[2];
  if (missing == 1) {
    const int k = !usable[0] ? 0 : (!usable[1] ? 1 : 2);
    const glm::vec3 n = glm::cross(box.Axes[(k + 1) % 3], box.Axes[(k + 2) % 3]);
    if (IsUsable(n)) {
      box.Axes[k] = glm::normalize(n);
    } else {
      usable[(k + 2) % 3] = false;  // the other two are parallel: keep one of them
    }
  }
  if (!usable[0] + !usable[1] + !usable[2] >= 2) {
    const int k = usable[0] ? 0 : (usable[1] ? 1 : (usable[2] ? 2 : -1));
    const glm::vec3 d = k >= 0 ? box.Axes[k] : glm::vec3(1, 0, 0);
    const glm::vec3 p = Perpendicular(d);
    const int i = k >= 0 ? k : 0;
    box.Axes[i] = d;
    box.Axes[(i + 1) % 3] = p;
    box.Axes[(i + 2) % 3] = glm::cross(d, p);
    for (int j = 0; j < 3; ++j) {
      if (j != k) box.HalfExtents[j] = 0.0f;
    }
  }
  return box;
}

bool BoxesTouch(const TOrientedBox& a, const TOrientedBox& b) {
  // Doubles: the centres may be thousands of units out, while the boxes are a few across.
  const glm::dvec3 ca(a.Centre), cb(b.Centre);
  const glm::dvec3 offset = cb - ca;
  const glm::dvec3 da[3] = {glm::dvec3(a.Axes[0]), glm::dvec3(a.Axes[1]), glm::dvec3(a.Axes[2])};
  const glm::dvec3 db[3] = {glm::dvec3(b.Axes[0]), glm::dvec3(b.Axes[1]), glm::dvec3(b.Axes[2])};

  // True when the projections onto `axis` leave a gap.
  const auto separates = [&](const glm::dvec3& axis) {
    const double len2 = glm::dot(axis, axis);
    if (!(len2 > kParallel)) return false;
    const glm::dvec3 l = axis / std::sqrt(len2);
    double ra = 0, rb = 0;
    for (int k = 0; k < 3; ++k) {
      ra += a.HalfExtents[k] * std::abs(glm::dot(da[k], l));
      rb += b.HalfExtents[k] * std::abs(glm::dot(db[k], l));
    }
    const double tolerance =
        kRelativeTolerance * (ra + rb + std::abs(glm::dot(ca, l)) + std::abs(glm::dot(cb, l))) +
        kAbsoluteTolerance;
    // Written so that a NaN anywhere counts as a gap.
    return !(std::abs(glm::dot(offset, l)) <= ra + rb + tolerance);
  };

  // Face normals. For a square box they are its axes; a sheared one has them across.
  for (int k = 0; k < 3; ++k) {
    if (separates(glm::cross(da[(k + 1) % 3], da[(k + 2) % 3]))) return false;
  }
  for (int k = 0; k < 3; ++k) {
    if (separates(glm::cross(db[(k + 1) % 3], db[(k + 2) % 3]))) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (separates(glm::cross(da[i], db[j]))) return false;
    }
  }
  // Every axis skipped still proves nothing, so a box with a NaN centre must not slip
  // through as touching.
  return std::isfinite(glm::dot(offset, offset));
}

TAabb TouchBounds(const TOrientedBox& box) {
  glm::vec3 half(0.0f);
  float extentSum = 0.0f;
  for (int k = 0; k < 3; ++k) {
    half += glm::abs(box.Axes[k]) * box.HalfExtents[k];
    extentSum += box.HalfExtents[k];
  }
  // At least the contact tolerance of BoxesTouch, whatever the partner box.
  const float margin = static_cast<float>(kRelativeTolerance * 2.0) *
                           (extentSum + glm::length(box.Centre)) +
                       static_cast<float>(kAbsoluteTolerance);
  half += glm::vec3(margin);
  return {box.Centre - half, box.Centre + half};
}

}  // namespace velmora
