#!/usr/bin/env bash
# e2e_local_race.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# A whole local game, played on the real program under Xvfb from an input script, on a small
# course of its own (tests/smoke/data/e2e_course.dat: one straight road, the goal line and
# one waypoint 300 units beyond it, 2 laps):
#   - the main menu shows its buttons in the right rows; a click on "Start Local Game" opens
#     the car selection, and a click on "Wagon" gives the player the yellow wagon;
#   - F9 restarts the race: "Game Restart", a count-down, "GO! GO! GO!";
#   - the scripted driver holds the pedals for set times: out past the waypoint, back
#     through the goal line in reverse, twice. Each lap prints "Car <id> Lap Time: <t>
#     seconds" with the time the lap took on the game's clock, and the second one ends the
#     race: "Race Finished", and the standings form shows;
#   - ten seconds of game time later the race restarts by itself ("Game Restart").
# Messages are read from stdout (VELMORA_LOG_MESSAGES), the pictures from screenshots.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshots there for a look.
set -euo pipefail

exe=${1:?usage: e2e_local_race.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: e2e_local_race.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

harness_game_dir race "$source_dir/tests/smoke/data/e2e_course.dat"
# This game races alone: no computer drivers.
printf '[ai]\ndrivers=0\n' >"$work/race/settings.ini"

# --- the player's input (times in seconds of the game's clock) ------------------------------
# The view is 631 pixels wide. Main menu: buttons 140 x 25 at left 631/2 - 70 = 245.5, row i
# at top 140 + i * 27.25; "Start Local Game" is row 1 (167.25 to 192.25). Car selection: the
# form is centred at left 631/2 - 200 = 115.5, top 100, and its controls move with it from
# the form's first place (200, 140), so "Wagon" goes from (350, 270) to (265.5, 230), 100 x 25.
#
# The driver: the car stands 100 units behind the goal line, facing it. Up for 3.2 s takes it
# through the goal line (the lap clock starts) and well past the waypoint 400 units ahead;
# Down for 8 s brakes and reverses it back through the goal line (lap 1) to about 350 units
# behind the grid; Up and Down again make lap 2, which ends the race; a short Up stops the
# reverse roll. The turning points lie some 400 units beyond the waypoints, so frames of a few
# tenths of a second (a busy machine) still get round; for that the game's clock runs at real
# speed. Events closer together than a frame act in the same frame, and saving a screenshot
# stalls the game for a while (seconds on a busy machine with the sanitizers), so the pictures
# are taken away from other events and while the car stands, the start well before it moves.
go=15.0  # F9 at 6 s, the count-down of 6 s, a picture of the start
after() { awk -v go="$go" -v s="$1" 'BEGIN { printf "%.1f", go + s }'; }
cat >"$work/race.txt" <<EOF
1.0 screenshot $work/menu.png
2.5 click 315 179
3.5 screenshot $work/car_selection.png
5.5 click 315 242
6.0 key F9
13.0 screenshot $work/race.png
$go hold Up 3.2
$(after 3.2) hold Down 8.0
$(after 11.2) hold Up 4.6
$(after 15.8) hold Down 8.0
$(after 23.8) hold Up 0.7
43.5 screenshot $work/standings.png
EOF
harness_run race 150 VELMORA_INPUT_SCRIPT="$work/race.txt" VELMORA_EXIT_AFTER_SECONDS=56 \
  VELMORA_STATS_FILE="$work/race.stats"
[ "$status" -eq 0 ] || fail "race: the game exited with status $status"
echo "race: 56 s of game time in ${elapsed} s"
for shot in menu car_selection race standings; do
  [ -s "$work/$shot.png" ] || fail "race: no screenshot $shot.png (the game ended too early?)"
done

# The driver's timing holds up to frames of about a quarter of a second; when a race goes
# wrong, say how fast the game ran.
frame_rate=$({ awk '$1 == "fps" { print $2 }' "$work/race.stats" 2>/dev/null || true; } | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "?" }')

# --- the messages --------------------------------------------------------------------------
not_a_race="race: the messages are not those of a whole race (at $frame_rate frames a second)"
python3 - "$work/race.stdout" <<'PY' || fail "$not_a_race"
import re, sys

lines = []
for raw in open(sys.argv[1], encoding="utf-8", errors="replace"):
    stamp, _, text = raw.rstrip("\n").partition(" ")
    if text.startswith("message: "):
        lines.append((float(stamp), text[len("message: "):]))
print("messages:", " | ".join(text for _, text in lines))

def first(wanted, after=-1):
    for i, (_, text) in enumerate(lines):
        if i > after and text == wanted:
            return i
    sys.exit(f'no "{wanted}" after message {after}')

restart = first("Game Restart")
go = first("GO! GO! GO!", restart)
finished = first("Race Finished", go)
lap_pattern = re.compile(r"Car (\d+) Lap Time: (\d+)[.,](\d{3}) seconds")
laps = []
for i in range(go + 1, finished):
    match = lap_pattern.fullmatch(lines[i][1])
    if match:
        laps.append((i, match.group(1), float(f"{match.group(2)}.{match.group(3)}")))
if len(laps) != 2:
    sys.exit(f"expected 2 lap times before the race finished, got {len(laps)}")
if laps[0][1] != laps[1][1]:
    sys.exit("the two laps were driven by different cars")
# The race ends with the lap that reaches the course's 2 laps, not later.
if laps[1][0] != finished - 1:
    sys.exit('"Race Finished" did not follow the second lap time')
for _, _, seconds in laps:
    if not 4.0 <= seconds <= 20.0:
        sys.exit(f"a lap time of {seconds} s is not what the driver drove (about 8 and 13 s)")
# Lap times are in the game's seconds, which here run at real speed: the wall clock between
# the two lap lines is the second lap.
measured = lines[laps[1][0]][0] - lines[laps[0][0]][0]
if abs(measured - laps[1][2]) > 1.5:
    sys.exit(f"lap 2 took {measured:.2f} s of game time but was reported as {laps[1][2]} s")
# The finished race restarts itself 10 s of game time later.
again = first("Game Restart", finished)
pause = lines[again][0] - lines[finished][0]
print(f"laps: {laps[0][2]} s and {laps[1][2]} s; restart {pause:.1f} s after the finish")
# A frame stalled by the screenshot of the standings may hold the restart up a little.
if not 9.0 <= pause <= 12.5:
    sys.exit(f"the race restarted {pause:.1f} s after the finish, not 10 s")
PY

# --- the pictures --------------------------------------------------------------------------
python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "race: the screenshots do not show what they should"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture, blueish, control, white, yellow

folder = sys.argv[2]
problems = []

def check(ok, what):
    print(("ok:   " if ok else "FAIL: ") + what)
    if not ok:
        problems.append(what)


# Main menu with no game: rows 1 to 6 (Start Local Game, Join Net Game, Host Net Game,
# Options, About, Course) hold buttons; row 0 (Resume) is empty.
menu = Picture(f"{folder}/menu.png")
for row in range(7):
    top = 140 + row * 27.25
    share = menu.share((250, top + 4, 380, top + 21), control)
    expected = row != 0
    check(share > 0.3 if expected else share < 0.02, f"menu row {row}: button colour in {share:.0%}")
# The form is half-transparent blue: it darkens the light sky near the horizon behind it.
inside, outside = menu.mean((175, 290, 240, 340)), menu.mean((500, 290, 620, 340))
check(inside[0] < outside[0] - 25 and blueish(*inside),
      f"menu form darkens the sky: {tuple(round(c) for c in inside)} against "
      f"{tuple(round(c) for c in outside)}")

# Car selection: Sedan, Wagon and Van side by side at top 230, the labels above them.
selection = Picture(f"{folder}/car_selection.png")
for name, left in (("Sedan", 145.5), ("Wagon", 265.5), ("Van", 385.5)):
    share = selection.share((left + 5, 234, left + 95, 251), control)
    check(share > 0.3, f"car selection: {name} button colour in {share:.0%}")
check(selection.count((125, 125, 505, 145), control) > 60, "car selection: the labels' text")
check(selection.share((125, 160, 505, 220), blueish) > 0.9, "car selection: the blue form")
check(selection.count((200, 600, 431, 758), yellow) == 0, "car selection: no wagon before it is chosen")

# The start of the race: the player's car is the yellow wagon, low in the middle, on the road;
# "GO! GO! GO!" at the top left, white over the blue sky.
race = Picture(f"{folder}/race.png")
check(race.count((240, 640, 391, 758), yellow) > 500, "race: the yellow wagon near the centre bottom")
check(race.count((3, 3, 120, 22), white) > 40, "race: a message line at the top left")
check(race.share((0, 450, 631, 640), lambda r, g, b: r < 90 and g < 90 and b < 90) > 0.15,
      "race: the road ahead")

# The standings after the finish: the "Results" form with one row of text per car, over the
# race; "Race Finished" among the messages.
standings = Picture(f"{folder}/standings.png")
check(standings.share((125, 112, 505, 200), blueish) > 0.9, "standings: the blue Results form")
check(standings.count((130, 135, 400, 160), control) > 80, "standings: a row of text for the one car")
check(standings.count((3, 3, 200, 40), white) > 80, "standings: message lines at the top left")
check(standings.share((0, 450, 631, 640), lambda r, g, b: r < 90 and g < 90 and b < 90) > 0.15,
      "standings: over the race")
if problems:
    sys.exit(f"{len(problems)} checks failed")
PY

harness_keep_artifacts
echo "PASS: menu, car selection, a two-lap race with lap times, the standings and the automatic restart"
