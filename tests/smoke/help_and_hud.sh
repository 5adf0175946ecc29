#!/usr/bin/env bash
# help_and_hud.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# The keys told in the game and the HUD over the ground, from the real program under Xvfb:
#   help.png      the main menu's Help: the Help form lists the keys (white) beside what they
#                 do (sky blue), with its Back button under them;
#   hud_snow.png  a local game on the default course, the car on the grid seen from high up:
#                 the HUD line at the bottom left is white text outlined in dark, readable
#                 over the snow.
# The pictures in docs/ come from this script run with a Release build:
#   VELMORA_SMOKE_ARTIFACTS=docs bash tests/smoke/help_and_hud.sh build/release/velmora .
set -euo pipefail

exe=${1:?usage: help_and_hud.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: help_and_hud.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
harness_game_dir keys
printf '[ai]\ndrivers=0\n' >"$work/keys/settings.ini"

# Window pixels: the main menu's rows are 27.25 apart from 140: "Help" is row 8 (y 370),
# "Start Local Game" row 1 (y 179); "Sedan" in the car selection at (195, 242).
cat >"$work/keys.txt" <<EOF2
1.5 click 315 370
3.0 screenshot $work/help.png
3.5 key Escape
4.5 click 315 179
5.5 click 195 242
6.0 key F9
7.0 click 195 242
7.5 text c
8.0 text c
9.0 screenshot $work/hud_snow.png
EOF2
harness_run keys 120 VELMORA_INPUT_SCRIPT="$work/keys.txt" VELMORA_EXIT_AFTER_SECONDS=10
[ "$status" -eq 0 ] || fail "the game exited with status $status"
for shot in help hud_snow; do
  [ -s "$work/$shot.png" ] || fail "no screenshot $shot.png (the game ended too early?)"
done

python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "the pictures do not show what they should"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture, control

folder = sys.argv[2]
problems = []

def check(ok, what):
    print(("ok:   " if ok else "FAIL: ") + what)
    if not ok:
        problems.append(what)

def white(r, g, b):
    return min(r, g, b) > 220


# The Help form, 460 wide and centred: the keys from x 100, what they do from x 250.
help_ = Picture(f"{folder}/help.png")
keys = help_.count((95, 150, 245, 480), white)
does = help_.count((250, 150, 540, 480), control)
check(keys > 300, f"help: the keys in white ({keys} pixels)")
check(does > 800, f"help: what they do in sky blue ({does} pixels)")
check(help_.share((250, 140, 380, 150), control) < 0.3, "help: the main menu is not over it")

# The HUD line at the bottom left over the snow (the camera's higher views, C twice, put snow
# behind "Lap 1/3   1st of 1"): the snow is as white as the text, so what makes it readable
# is the dark outline round the letters.
hud = Picture(f"{folder}/hud_snow.png")
snow = (3, 725, 110, 735)
line = (3, 736, 110, 752)
snowy = hud.share(snow, lambda r, g, b: min(r, g, b) > 190)
check(snowy > 0.8, f"hud: snow behind the HUD line ({snowy:.0%})")
dark = hud.count(line, lambda r, g, b: max(r, g, b) < 70)
check(dark > 50, f"hud: the letters outlined in dark over the snow ({dark} dark pixels)")
if problems:
    sys.exit(f"{len(problems)} checks failed")
PY

harness_keep_artifacts
echo "PASS: the Help form lists the keys, and the HUD line is outlined"
