/*
 * Fills and clears the dome's star list, raising Revision once per call rather than per star.
 */
#include "scene/sky_dome.h"

#include <algorithm>
#include <cmath>

#include "common/random.h"

namespace velmora {

void TSkyDome::AddRandomStars(int count, const glm::vec4& color, bool upperHalfOnly) {
  // A negative count cast straight to size_t would ask for a huge reserve.
  Stars.reserve(Stars.size() + static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    TSkyDomeStar star;
    star.RA = static_cast<float>(RandomFloat() * 360.0);
    // Uniform over the sphere's surface: the sine of the declination is uniform.
    const double s = upperHalfOnly ? RandomFloat() : RandomFloat() * 2.0 - 1.0;
    // Converts the sine to degrees: 0.5 gives 30.
    star.Dec = static_cast<float>(std::asin(s) * 180.0 / 3.14159265358979323846);
    star.Magnitude = static_cast<float>(RandomFloat() * 3.0);
    star.Color = color;
    Stars.push_back(star);
  }
  Changed();
}

void TSkyDome::ClearStars() {
  Stars.clear();
  Changed();
}

}  // namespace velmora
