#!/usr/bin/env bash
# idle_menu.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# The main menu costs next to nothing: with no input the game draws no frame but the
# frame-rate text's, once a second, and the backdrop's bobbing waypoint arrows, five times a
# second, where a game draws at the display's rate (each frame shown is counted outside the
# game, by tools/frame_timer); and a key that changes the picture is drawn (a screenshot
# after N shows the night sky).
set -euo pipefail

exe=${1:?usage: idle_menu.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: idle_menu.sh VELMORA_EXECUTABLE SOURCE_DIR}

# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
command -v cc >/dev/null 2>&1 || fail "no C compiler (cc) for the frame timer"
timer="$work/frame_timer.so"
cc -shared -fPIC -O2 -o "$timer" "$source_dir/tools/frame_timer/frame_timer.c" -ldl
# A sanitizer build wants its runtime loaded before anything else.
preload="$timer"
asan=$(ldd "$exe" | grep -o '/[^ ]*libasan[^ ]*' | head -n 1 || true)
if [ -n "$asan" ]; then preload="$asan:$timer"; fi

harness_game_dir game
# The default size and frame cap: what a player idling at the menu has.
printf '[video]\nvsync=1\n' >"$work/game/settings.ini"
cat >"$work/script.txt" <<SCRIPT
14.0 text n
14.5 screenshot $work/night.png
SCRIPT
harness_run game 180 VELMORA_EXIT_AFTER_SECONDS=15 VELMORA_INPUT_SCRIPT="$work/script.txt" \
  VELMORA_FRAME_TIMES="$work/frames.txt" LD_PRELOAD="$preload"
[ "$status" -eq 0 ] || fail "the game exited with status $status"
[ -s "$work/frames.txt" ] || fail "no frame was shown"

# From the second second after the first frame on (the car has come to rest) to well before
# the key: the first frame comes after the loop starts, so a step the script's clock puts at
# 14 s is shown at most 14 s after it, and sooner by as long as the first frame took.
python3 - "$work/frames.txt" <<'PY' || fail "the still menu kept drawing"
import sys

times = [float(line) / 1000.0 for line in open(sys.argv[1]) if line.strip()]
still = [t for t in times if 2.0 <= t < 7.0]
print(f"frames: {len(times)} in all, {len(still)} in 5 s at the menu")
# Five backdrop frames a second and the text's one, with room for the odd extra frame.
if len(still) > 40:
    sys.exit(f"{len(still)} frames in 5 s at the menu: it should draw six a second at most")
PY

python3 - "$source_dir/tests/e2e" "$work/night.png" <<'PY' || fail "the key's change was not drawn"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture

shot = Picture(sys.argv[2])
# The top of the view is sky: white to blue by day, nearly black at night.
r, g, b = shot.mean((0, 60, shot.width, 80))
print(f"sky after N: {r:.0f} {g:.0f} {b:.0f}")
if r + g + b > 120:
    sys.exit("the sky is still the day's")
PY
harness_keep_artifacts
echo "PASS"
