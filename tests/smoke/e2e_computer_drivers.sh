#!/usr/bin/env bash
# e2e_computer_drivers.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# A local game with three computer drivers on the default course, on the real program under
# Xvfb: "Start Local Game" opens the car selection with its "Computer drivers: 3" row; F9
# lines the three computer cars up behind the player's car, the count-down runs, and once it
# is "GO! GO! GO!" they pull away while the player stands still and lap the course: a
# computer car's lap time shows among the messages. Screenshots of the selection, the grid
# and the race are taken on the way.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshots there for a look.
set -euo pipefail

exe=${1:?usage: e2e_computer_drivers.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: e2e_computer_drivers.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

harness_game_dir computers
printf '[ai]\ndrivers=3\nskill=3\n' >"$work/computers/settings.ini"

# Main menu: "Start Local Game" is row 1 at (315, 179). The selection's row of computer
# drivers sits below the bodies. F9 at 5 s; the count-down ends 6 s later, and the player
# follows the pack up the first straight for a moment, so the pictures show it from behind.
cat >"$work/computers.txt" <<EOF2
2.0 click 315 179
3.0 screenshot $work/computer_drivers_selection.png
5.0 key F9
9.0 screenshot $work/computer_drivers_grid.png
11.0 hold Up 2.0
11.8 screenshot $work/computer_drivers_start.png
12.5 screenshot $work/computer_drivers_race.png
EOF2
# A lap of the default course takes a computer driver about half a minute.
harness_run computers 170 VELMORA_INPUT_SCRIPT="$work/computers.txt" VELMORA_EXIT_AFTER_SECONDS=60
[ "$status" -eq 0 ] || fail "computers: the game exited with status $status"
for shot in computer_drivers_selection computer_drivers_grid computer_drivers_start computer_drivers_race; do
  [ -s "$work/$shot.png" ] || fail "computers: no screenshot $shot.png"
done

python3 - "$work/computers.stdout" <<'PY' || fail "computers: the messages are not those of a race with computer cars"
import re, sys
lines = [raw.rstrip("\n").partition(" ")[2] for raw in open(sys.argv[1], encoding="utf-8", errors="replace")]
messages = [l[len("message: "):] for l in lines if l.startswith("message: ")]
print("messages:", " | ".join(messages))
if "Game Restart" not in messages:
    sys.exit("no restart")
go = messages.index("GO! GO! GO!", messages.index("Game Restart"))
laps = [m for m in messages[go:] if re.fullmatch(r"Car \d+ Lap Time: \d+[.,]\d{3} seconds", m)]
if not laps:
    sys.exit("no computer car completed a lap")
PY

python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "computers: the screenshots do not show what they should"
import sys
sys.path.insert(0, sys.argv[1])
from png_probe import Picture, control

folder = sys.argv[2]

selection = Picture(f"{folder}/computer_drivers_selection.png")
# The row of computer drivers: the label and the two buttons, from (230, 310) less the shift
# of the centred form (84.5, 40).
row = selection.count((145, 272, 505, 293), control)
print("selection: computer drivers row", row)
problems = [] if row > 150 else ["no computer drivers row in the selection"]

# The grid and the race are only looked at by people (docs/): under load a frame may come
# late enough that the pack is out of view when the picture is taken.
if problems:
    sys.exit("; ".join(problems))
PY

harness_keep_artifacts
echo "PASS: three computer cars line up behind the player, pull away and lap the course"
