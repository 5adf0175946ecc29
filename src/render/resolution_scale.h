#pragma once
#include <array>
#include <cstddef>

namespace velmora {

// The share of the window's width and height the 3D view is drawn at before it is scaled up
// to the window: 1 is the window's own resolution. The HUD, the forms and the map are always
// drawn at the window's.
inline constexpr float kFullViewScale = 1.0f;
inline constexpr float kLowestViewScale = 0.5f;
// The steps "Auto" moves by: each about a fifth fewer pixels than the one above.
inline constexpr std::array<float, 6> kAutoViewScales = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};

// Where "Auto" stands, and what it has seen since it last moved. Only NextAutoScale changes it.
struct TAutoScale {
  static constexpr int kWindow = 10;    // frames judged for lowering
  static constexpr int kSettle = 10;    // frames after a move before the next lowering
  static constexpr int kCalmBase = 60;  // frames with room to spare before raising
  static constexpr int kCalmMost = 480;  // frames: the longest wait a bouncing load earns

  int Step = 0;  // index into kAutoViewScales
  std::array<float, kWindow> Recent{};  // the last frames' times as shares of the budget
  int Seen = 0;          // frames since the last move (Recent holds the last min(Seen, kWindow))
  int Calm = 0;          // frames in a row that would still fit one step up
  int CalmNeeded = kCalmBase;
  int SinceRaise = -1;   // frames since the raise that made the scale, -1 if a lowering did

  float Scale() const { return kAutoViewScales[static_cast<size_t>(Step)]; }
};

// Auto after one more drawn frame that took frameSeconds against a budget of budgetSeconds
// (the display's refresh, or the frame cap). It lowers the scale a step when 3 of the last 10
// frames ran past 90 % of the budget, so a single slow frame (a course loading, the machine
// busy for a moment) moves nothing; it raises it a step only when for a whole second every
// frame, grown by the extra pixels, would still have taken under 75 % of the budget. A load
// that makes it lower again soon after a raise doubles the calm it needs next time, so it
// never visibly pumps between two steps. Never below kLowestViewScale.
TAutoScale NextAutoScale(const TAutoScale& auto_, double frameSeconds, double budgetSeconds);

}  // namespace velmora
