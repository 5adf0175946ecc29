#pragma once
#include <glm/vec3.hpp>

namespace velmora {

// Every scene node keeps its direction and up vectors a unit-length, perpendicular pair.
// The game's maths (movement along the heading, the camera, the starting grid, network
// state records written one coordinate at a time) relies on exactly these two repairs.

// After the direction changed: a zero direction becomes +Z, the direction is normalised and
// the up vector is rebuilt perpendicular to it.
void ApplyDirectionRule(glm::vec3& direction, glm::vec3& up);

// After the up vector changed: a zero up becomes +Y, up is normalised and the direction is
// rebuilt perpendicular to it.
void ApplyUpRule(glm::vec3& direction, glm::vec3& up);

}  // namespace velmora
