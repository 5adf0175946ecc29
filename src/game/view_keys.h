#pragma once
#include "game/view_state.h"

namespace velmora {

// The main window's one-key view commands, typed while the chat line is closed:
//   *  /   coarser / finer distant ground        8  9   less / more ground at full detail
//   +  -   see farther / nearer (fog follows)     C      next camera view
//   D  N   day / night                            L      lens flare on / off
//   W      ground as wireframe / filled           Y      twinkling stars on / off
// Letters work in either case. Each change stops at its limit instead of wrapping round.
class TViewKeys {
 public:
  explicit TViewKeys(const TViewState& view) : FView(view) {}

  // Carries out the command of `key`; false when `key` is none of the above (the caller may
  // use it for something else). A command at its limit is still a view key and changes
  // nothing.
  bool KeyPress(char key);

  bool IsNight() const;

 private:
  TViewState FView;
};

}  // namespace velmora
