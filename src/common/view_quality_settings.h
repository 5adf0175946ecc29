#pragma once
#include <optional>
#include <string>

namespace velmora {

// How sharp the 3D view is drawn, kept in [video] of settings.ini as resolution=auto|100|75|50:
// Auto lowers the view's resolution (never below half the window's) while frames run over
// their time and raises it again when there is room; the others hold a share of the
// window's. The HUD, the forms and the map are always at the window's own resolution.
enum class TResolutionChoice { Auto, Full, ThreeQuarters, Half };

// How much the ground's look costs, kept as detail=high|medium|low: High is the full picture;
// Medium reads the ground's textures from one mipmap level; Low leaves out the detail map too.
enum class TDetailLevel { High, Medium, Low };

struct TViewQuality {
  TResolutionChoice Resolution = TResolutionChoice::Auto;
  TDetailLevel Detail = TDetailLevel::High;
};

// The stored choices, each default written first when missing; a value that is none of the
// words above gives the default.
TViewQuality ReadViewQuality();
void WriteResolutionChoice(TResolutionChoice choice);
void WriteDetailLevel(TDetailLevel level);

// The words the file keeps, and back (none for anything else).
std::string ResolutionSettingText(TResolutionChoice choice);
std::optional<TResolutionChoice> ResolutionChoiceOf(const std::string& text);
std::string DetailSettingText(TDetailLevel level);
std::optional<TDetailLevel> DetailLevelOf(const std::string& text);

// The share of the window a fixed choice draws the view at; none for Auto and for 100 %, which
// draws straight into the window.
std::optional<float> FixedViewScale(TResolutionChoice choice);

}  // namespace velmora
