#!/usr/bin/env bash
# input_script_smoke.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# Plays the real game on a private Xvfb server from an input script (VELMORA_INPUT_SCRIPT)
# and checks what the player's input did:
#   - typing N turns the view to night and D back to day (text input, the view keys);
#   - a click on "Start Local Game" starts a game and closes the menu, so a click where
#     "Quit" was does nothing; Escape brings the menu back and "Quit" then ends the game
#     long before the run's time is up (clicks, layout, Escape, quitting);
#   - holding Up in the game drives the car, and the chase camera's view changes;
#   - with VELMORA_TIME_SCALE=20 a run of 60 s of game time is over in a few real seconds,
#     and the script's times are the game's.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshots there for a look.
set -euo pipefail

exe=${1:?usage: input_script_smoke.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: input_script_smoke.sh VELMORA_EXECUTABLE SOURCE_DIR}

# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
harness_game_dir play
harness_game_dir fast

# --- the player's input -------------------------------------------------------------------
# The main menu at the design size: buttons 140 x 25 from x 245.5, "Start Local Game" in the
# row at y 167.25 and "Quit", the last, in the row at y 385.25.
cat >"$work/play.txt" <<EOF
# day, night and day again
1.0 screenshot $work/day.png
1.5 text n
2.0 screenshot $work/night.png
2.5 text D
# a local game: the menu closes, so the click on Quit's place does nothing
2.6 click 315 179
3.0 click 315 397
3.5 screenshot $work/before_drive.png
3.6 hold Up 2.0
6.0 screenshot $work/after_drive.png
# the menu comes back and Quit ends the game
6.5 key Escape
7.0 click 315 397
EOF
harness_run play 330 VELMORA_INPUT_SCRIPT="$work/play.txt" VELMORA_EXIT_AFTER_SECONDS=300
[ "$status" -eq 0 ] || fail "play: the game exited with status $status"
for shot in day night before_drive after_drive; do
  [ -s "$work/$shot.png" ] || fail "play: no screenshot $shot.png (the game ended too early?)"
done
# Quit is due at 7 s of the 300 s the run was allowed; on a loaded machine slow frames and
# screenshots hold the steps back, but never for minutes.
[ "$elapsed" -lt 240 ] || fail "play: Quit did not end the game (ran ${elapsed} s)"
echo "play: quit after ${elapsed} s"

python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "play: the screenshots do not show what the input did"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture

folder = sys.argv[2]
# The rows above the main menu show only the sky: blue by day, black with stars by night.
day, night = (Picture(f"{folder}/{name}.png").brightness((0, 0, 631, 90)) for name in ("day", "night"))
print(f"sky brightness: day {day:.1f}, night {night:.1f}")
if not night < day - 40:
    sys.exit("typing N did not darken the sky")
# The ground below the menus and the frame-rate text: still while the car stands.
if Picture(f"{folder}/before_drive.png").rows[450:] == Picture(f"{folder}/after_drive.png").rows[450:]:
    sys.exit("holding Up in a local game did not move the view")
PY
harness_keep_artifacts

# --- a faster clock -----------------------------------------------------------------------
cat >"$work/fast.txt" <<EOF
40.0 screenshot $work/fast.png
EOF
harness_run fast 40 VELMORA_INPUT_SCRIPT="$work/fast.txt" VELMORA_TIME_SCALE=20 VELMORA_EXIT_AFTER_SECONDS=60
[ "$status" -eq 0 ] || fail "fast: the game exited with status $status (60 s of game time at 20x take 3 s)"
[ -s "$work/fast.png" ] || fail "fast: the screenshot at 40 s of game time was not taken"
echo "fast: 60 s of game time in ${elapsed} s"

echo "PASS: text, clicks, Escape, Quit, holding a key, screenshots and the time scale work from a script"
