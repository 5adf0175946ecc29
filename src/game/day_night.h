#pragma once
// Day and night: the sky's colours and stars, the background, the fog, the sun and the moon.

namespace velmora {

class TSkyDome;
struct TViewState;

// Night is a sky with stars in it; the ambient sound asks the same question.
bool IsNight(const TSkyDome& sky);

// Darkens the sky, scatters stars above the horizon, turns fog and background black, pulls
// the fog's start behind the eye, and swaps the sun (with its flare) for the moon. Switching
// twice adds the stars twice: callers check IsNight() first.
void SwitchToNight(const TViewState& view);

// Brings back the blue sky without stars, white fog from the eye on and the sun. The lens
// flare keeps its state.
void SwitchToDay(const TViewState& view);

}  // namespace velmora
