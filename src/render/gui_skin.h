#pragma once
#include <glm/vec4.hpp>
#include <optional>

#include "scene/picture.h"

namespace velmora {

// Skin pixels from each edge to the cuts between its nine parts (four corners, four edges
// stretched along, a centre stretched both ways).
inline constexpr int kSkinCut = 16;

// The skin made into a button's panel: the same frame, but from kPanelInset pixels in, where
// the skin's light frame gives way to its dark centre, a light filling that dark captions
// stay readable on. Drawn as nine parts like the skin itself.
inline constexpr int kPanelInset = 8;             // skin pixels
inline constexpr float kPanelFillOpacity = 0.9f;  // share of what lies behind that the filling hides
TPicture MakePanelSkin(const TPicture& skin);

// What lies under a form's frame: white, opaque wherever the skin paints its frame, so the
// form hides the 3D view behind it entirely while its own look stays as translucent as the
// skin is. The skin fades its outer rim to nothing (its outermost row is half covered); a
// pixel at least a third opaque counts as inside, below that the mask fades three times as
// fast, so the rounded corners keep their smoothing.
TPicture MakeBackingMask(const TPicture& skin);

// The colour (0..1 each) of the skin's centre part when it is one flat colour, which lets a
// form's centre be filled without reading the skin; none when it has a pattern.
std::optional<glm::vec4> FlatCentreColour(const TPicture& skin);

}  // namespace velmora
