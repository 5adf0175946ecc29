#!/usr/bin/env bash
# e2e_records_replay.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# Records, the ghost and replays on the real program under Xvfb, from an input script, on the
# small course of e2e_local_race.sh (one straight, two laps driven forwards and in reverse):
#   - the race's first lap is a record: the game writes `records` and the lap's ghost beside
#     the executable (where its settings.ini is); after the finish the ghost drives the next
#     lap while the standings show;
#   - ending the game writes the replay (with the finish in it); "Watch Replay" lists it and
#     plays it in the view, with its yellow time line at the top; Enter pauses it, Right
#     scrubs, Up speeds it up, Tab moves the camera, Escape goes back to the menu;
#   - `velmora --replay FILE` opens the replay at start.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshots there for a look.
set -euo pipefail

exe=${1:?usage: e2e_records_replay.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: e2e_records_replay.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

harness_game_dir keep "$source_dir/tests/smoke/data/e2e_course.dat"
printf '[ai]\ndrivers=0\n[player]\nname=Ann\n' >"$work/keep/settings.ini"

# The drive of e2e_local_race.sh (see there for the timings). Main menu rows are 27.25 pixels
# apart from 140: "Start Local Game" (row 1, which reads "End Local Game" in a game) at y 179,
# "Watch Replay" (row 7) at y 343. The list's first replay is the first row under the list's
# title, at y 157.
#
# The game's clock moves 1/30 s with every pass of its loop (VELMORA_FRAME_STEP), whatever the
# pass really took: slow frames, a picture being saved or a busy machine make the run longer,
# never different. The drive, the menus and the replay play out the same every time.
go=15.0
after() { awk -v go="$go" -v s="$1" 'BEGIN { printf "%.1f", go + s }'; }
# For the pictures of the README (docs/ghost_lap.png): some 0.4 s into lap 2 the
# ghost, out from the line at the record's pace, passes the reversing car and is just ahead
# of it in view.
ghost_shot=
# A moment later N turns the sky to night for the same ghost by night (docs/ghost_night.png),
# and D back to day (view keys come as typed characters).
[ -n "${VELMORA_SMOKE_ARTIFACTS:-}" ] && ghost_shot="$(after 9.4) screenshot $work/ghost_lap.png
$(after 9.5) text n
$(after 9.6) screenshot $work/ghost_night.png
$(after 9.7) text d"
cat >"$work/keep.txt" <<EOF2
2.5 click 315 179
5.5 click 315 242
6.0 key F9
$go hold Up 3.2
$(after 3.2) hold Down 8.0
$ghost_shot
$(after 11.2) hold Up 4.6
$(after 15.8) hold Down 8.0
$(after 23.8) hold Up 0.7
43.5 screenshot $work/records_standings_ghost.png
45.0 key Escape
46.0 click 315 179
48.0 click 315 343
49.0 screenshot $work/replay_list.png
50.0 click 315 157
54.0 screenshot $work/replay_playing.png
54.5 key Return
55.0 key Right
55.5 key Up
56.0 key Tab
57.0 screenshot $work/replay_paused.png
58.0 key Escape
EOF2
harness_run keep 240 VELMORA_INPUT_SCRIPT="$work/keep.txt" VELMORA_EXIT_AFTER_SECONDS=60 \
  VELMORA_FRAME_STEP=0.0333333
[ "$status" -eq 0 ] || fail "keep: the game exited with status $status"
for shot in records_standings_ghost replay_list replay_playing replay_paused; do
  [ -s "$work/$shot.png" ] || fail "keep: no screenshot $shot.png"
done
grep -q "message: Race Finished" "$work/keep.stdout" || fail "keep: the race did not finish"
grep -qP '^lap\t[0-9a-f]{64}\twagon\t[0-9]+\t[0-9-]{10}\tAnn\t' "$work/keep/records" ||
  fail "keep: no lap record for Ann in: $(cat "$work/keep/records" 2>/dev/null)"
ls "$work"/keep/ghosts/*-wagon.ghost >/dev/null 2>&1 || fail "keep: no ghost of the record lap"
replays=("$work"/keep/replays/*.replay)
[ "${#replays[@]}" -eq 1 ] && [ -s "${replays[0]}" ] || fail "keep: not one replay: ${replays[*]}"

python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "keep: the screenshots do not show what they should"
import sys
sys.path.insert(0, sys.argv[1])
from png_probe import Picture, yellow

folder = sys.argv[2]
problems = []
def timeline(name):
    # The time line's yellow text across the top left of the view.
    return Picture(f"{folder}/{name}.png").count((0, 0, 631, 28), yellow)
for name in ("replay_playing", "replay_paused"):
    n = timeline(name)
    print(f"{name}: {n} yellow pixels in the time line")
    if n < 40:
        problems.append(f"no time line in {name}")
if timeline("replay_list") >= 40:
    problems.append("a time line before any replay plays")
if problems:
    sys.exit("; ".join(problems))
PY

# The same replay from the command line, straight into the view.
harness_game_dir open "$source_dir/tests/smoke/data/e2e_course.dat"
cp "$work/keep/settings.ini" "$work/open/"
printf '3.0 screenshot %s\n' "$work/replay_opened.png" >"$work/open.txt"
harness_args=(--replay "${replays[0]}")
harness_run open 120 VELMORA_INPUT_SCRIPT="$work/open.txt" VELMORA_EXIT_AFTER_SECONDS=5 \
  VELMORA_FRAME_STEP=0.0333333
harness_args=()
[ "$status" -eq 0 ] || fail "open: the game exited with status $status"
python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "open: velmora --replay did not show the replay"
import sys
sys.path.insert(0, sys.argv[1])
from png_probe import Picture, yellow
n = Picture(f"{sys.argv[2]}/replay_opened.png").count((0, 0, 631, 28), yellow)
print(f"replay_opened: {n} yellow pixels in the time line")
if n < 40:
    sys.exit("no time line")
PY

harness_keep_artifacts
echo "PASS: a record, its ghost, the standings' note, a replay written, listed, played, paused, scrubbed and opened from the command line"
