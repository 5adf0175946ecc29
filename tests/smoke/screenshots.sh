#!/usr/bin/env bash
# screenshots.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# What a player sees, on the default course, from the real program under Xvfb, each picture
# checked for what it must show:
#   start.png      just after start-up: the main menu over the course, under a day sky that
#                  runs from blue at the top to white at the horizon;
#   grid.png       after "Start Local Game" and F9: the chase camera has glided in behind the
#                  blue sedan on the starting grid, the chequered goal banner ahead;
#   night.png      after N: a black sky with stars, the headlights lighting the road ahead;
#   wireframe.png  after W: the terrain drawn as thin lines over the black night background.
# The pictures in docs/ come from this script run with a Release build:
#   VELMORA_SMOKE_ARTIFACTS=docs bash tests/smoke/screenshots.sh build/release/velmora .
set -euo pipefail

exe=${1:?usage: screenshots.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: screenshots.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
harness_game_dir look
# This game races alone: no computer drivers.
printf '[ai]\ndrivers=0\n' >"$work/look/settings.ini"
# The pictures show the view at the window's own resolution, whatever the machine's speed.
printf '[video]\nresolution=100\n' >>"$work/look/settings.ini"

# Window pixels: "Start Local Game" in the main menu's row 1 at (245.5 to 385.5, 167.25 to
# 192.25); "Sedan" in the centred car selection at (145.5 to 245.5, 230 to 255). Each start
# of a race opens the car selection; choosing the sedan the car already is closes it. After
# F9 at 4 s the car stands on the grid: nobody drives it. Events closer together than a frame
# act in the same frame, so each picture is taken a second and more away from the keys.
cat >"$work/look.txt" <<EOF
1.0 screenshot $work/start.png
2.0 click 315 179
3.0 click 195 242
4.0 key F9
5.0 click 195 242
7.0 screenshot $work/grid.png
8.5 text n
10.0 screenshot $work/night.png
11.5 text w
13.0 screenshot $work/wireframe.png
EOF
harness_run look 120 VELMORA_INPUT_SCRIPT="$work/look.txt" VELMORA_EXIT_AFTER_SECONDS=14
[ "$status" -eq 0 ] || fail "the game exited with status $status"
for shot in start grid night wireframe; do
  [ -s "$work/$shot.png" ] || fail "no screenshot $shot.png (the game ended too early?)"
done
echo "screenshots taken in ${elapsed} s"

python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "the screenshots do not show what they should"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture

folder = sys.argv[2]
problems = []

def check(ok, what):
    print(("ok:   " if ok else "FAIL: ") + what)
    if not ok:
        problems.append(what)

def rounded(colour):
    return tuple(round(c) for c in colour)

def blue_body(r, g, b):
    return b > 180 and r < 90 and g < 90

# Start-up: a day sky, blue at the top and white toward the horizon, behind the main menu.
start = Picture(f"{folder}/start.png")
top, horizon = start.mean((0, 0, 631, 40)), start.mean((480, 365, 631, 395))
check(top[2] > 200 and top[0] < 80 and top[1] < 80, f"start: blue sky at the top {rounded(top)}")
check(min(horizon) > 180, f"start: white sky toward the horizon {rounded(horizon)}")
column = [start.pixel(600, y)[0] for y in range(150, 391, 30)]
check(column == sorted(column), f"start: the sky whitens steadily toward the horizon (red {column})")
check(start.share((250, 175, 380, 185), lambda r, g, b: g > r + 30 and b > g + 15) > 0.5,
      "start: the main menu's first button")

# The grid: the blue sedan low in the middle, seen from behind; the goal banner ahead, a
# chequer of black and white squares: many changes between the two along a row. By day only
# the sun and the sky light its white (no headlight washes it out): light grey and brighter.
grid = Picture(f"{folder}/grid.png")
car = grid.count((250, 590, 380, 758), blue_body)
check(car > 1000, f"grid: the blue sedan near the centre bottom ({car} pixels)")
banner = (160, 280, 470, 352)
light = grid.share(banner, lambda r, g, b: min(r, g, b) > 150)
black = grid.share(banner, lambda r, g, b: max(r, g, b) < 60)
check(light > 0.2 and black > 0.15, f"grid: the banner's white ({light:.0%}) and black ({black:.0%})")
changes, last = 0, None
for x in range(160, 470):
    r, g, b = grid.pixel(x, 320)
    kind = "white" if min(r, g, b) > 150 else "black" if max(r, g, b) < 60 else last
    changes += kind != last and last is not None
    last = kind
check(changes >= 20, f"grid: the banner is chequered ({changes} changes along a row)")

# Night: a black sky with stars, the car's headlights lighting the road in front of it
# while the ground near the car's sides stays dark.
night = Picture(f"{folder}/night.png")
sky = night.brightness((0, 0, 631, 250))
stars = night.count((0, 0, 631, 250), lambda r, g, b: min(r, g, b) > 150)
check(sky < 30, f"night: a dark sky (brightness {sky:.0f})")
check(30 <= stars <= 0.05 * 631 * 250, f"night: stars in it ({stars} bright pixels)")
pool, sides = night.brightness((250, 480, 380, 600)), night.brightness((0, 680, 150, 758))
check(pool > 2 * sides + 25, f"night: the headlights light the road ahead ({pool:.0f} against {sides:.0f})")
check(night.count((250, 590, 380, 758), blue_body) > 1000, "night: the sedan")

# Wireframe: where the night picture shows filled ground beside the road, thin lines of the
# ground's colour now cross the black background.
wire = Picture(f"{folder}/wireframe.png")
for box in ((0, 420, 130, 500), (500, 420, 631, 500)):
    dark_before = night.share(box, lambda r, g, b: max(r, g, b) < 35)
    dark = wire.share(box, lambda r, g, b: max(r, g, b) < 35)
    lines = wire.share(box, lambda r, g, b: min(r, g, b) > 80)
    check(dark_before < 0.2 and dark > 0.25 and lines > 0.1,
          f"wireframe: ground at {box} is lines ({lines:.0%}) over black ({dark:.0%}, "
          f"{dark_before:.0%} before W)")
if problems:
    sys.exit(f"{len(problems)} checks failed")
PY

harness_keep_artifacts
echo "PASS: start-up, the grid, night and wireframe look as they should"
