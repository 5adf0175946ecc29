#!/usr/bin/env bash
# race_display.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# What a player reads during and after a race, on the real program under Xvfb with no window
# manager:
#   - "Start Local Game": once the car selection has closed, the hint "F9: start the race";
#     F9 takes it away, and the HUD line at the bottom of the view gives the lap, the place
#     among the cars, the lap time and the speed; Tab adds the players line above it;
#   - a one-lap race of three computer drivers ends with "Race Finished" said once, and the
#     finish panel lists the field winner first under the standings, the player's row with
#     dashes where it has no time;
#   - F11 full screen and back, twice, with resizes between: every frame fills the window and
#     the size kept in settings.ini is the last window size, not the screen's.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshots there for a look.
set -euo pipefail

exe=${1:?usage: race_display.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: race_display.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

# --- the race display -----------------------------------------------------------------------
# The default course, one lap long: a computer driver laps it in about half a minute.
sed 's/^!LAPS .*/!LAPS 1/' "$source_dir/data/map1.dat" >"$work/one_lap.dat"
harness_game_dir race "$work/one_lap.dat"
printf '[ai]\ndrivers=3\nskill=3\n[player]\nname=Nina\n' >"$work/race/settings.ini"

# Main menu: "Start Local Game" is row 1 at (315, 179); the car selection closes 5 s later.
cat >"$work/race.txt" <<EOF2
2.0 click 315 179
9.0 screenshot $work/start_hint.png
11.0 key F9
19.0 hold Tab 1.5
19.5 screenshot $work/race_hud.png
EOF2
# The run ends a second after the race did, with a picture of the finish; however slow the
# machine, the automatic restart ten seconds later has not come yet.
harness_run race 140 VELMORA_INPUT_SCRIPT="$work/race.txt" VELMORA_EXIT_AFTER_MESSAGE="Race Finished" \
  VELMORA_EXIT_AFTER_SECONDS=110 VELMORA_SCREENSHOT="$work/finish_panel.png"
[ "$status" -eq 0 ] || fail "race: the game exited with status $status"
for shot in start_hint race_hud finish_panel; do
  [ -s "$work/$shot.png" ] || fail "race: no screenshot $shot.png"
done

python3 - "$work/race.stdout" <<'PY' || fail "race: the display did not say what it should"
import re, sys
lines = [raw.rstrip("\n").partition(" ")[2] for raw in open(sys.argv[1], encoding="cp1252", errors="replace")]
messages = [l[len("message: "):] for l in lines if l.startswith("message: ")]
shown = [l[len("display: "):] for l in lines if l.startswith("display: ")]
print("messages:", " | ".join(messages))
print("display:", " | ".join(shown))
problems = []
if "F9: start the race" not in shown:
    problems.append("no start hint")
if not any(re.fullmatch(r"Lap 1/1   [1-4](st|nd|rd|th) of 4", s) for s in shown):
    problems.append("no HUD line with the lap and the place")
players = [s for s in shown if s.startswith("Players: ")]
if not players or not all(n in players[0] for n in ("Nina", "Computer 1", "Computer 2", "Computer 3")):
    problems.append(f"no players line naming everyone: {players}")
if messages.count("Race Finished") != 1:
    problems.append(f"'Race Finished' shown {messages.count('Race Finished')} times, not once")
rows = [s for s in shown if re.match(r"\d+(st|nd|rd|th) ", s)]
winner = [s for s in rows if s.startswith("1st ")]
if not winner or not re.fullmatch(r"1st Computer \d 1/1 \d+:\d\d[.,]\d{3} \d+:\d\d[.,]\d{3}", winner[0]):
    problems.append(f"no winner's row with a total and a best lap: {winner}")
if not any(re.fullmatch("\\d(st|nd|rd|th) Nina 0/1 \u2014 \u2014", s) for s in rows):
    problems.append("no player's row with dashes")
if problems:
    sys.exit("; ".join(problems))
PY

python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "race: the finish panel is not on the screen"
import sys
sys.path.insert(0, sys.argv[1])
from png_probe import Picture, blueish

panel = Picture(f"{sys.argv[2]}/finish_panel.png")
# 465 pixels wide in the middle of the 631-pixel view, under the standings (which end at y 310
# with four cars): its frame runs down both sides below them.
left = panel.share((86, 330, 96, 440), blueish)
right = panel.share((535, 330, 545, 440), blueish)
print(f"finish panel frame blue: left {left:.2f}, right {right:.2f}")
if min(left, right) < 0.5:
    sys.exit("no finish panel under the standings")
PY
harness_keep_artifacts
echo "race: hint, HUD, players line and the finish panel"

# --- full screen and back, with resizes -----------------------------------------------------
harness_game_dir window
cat >"$work/window.txt" <<EOF2
1.0 resize 900 700
2.0 key F11
3.0 screenshot $work/full_1.png
3.5 key F11
4.5 screenshot $work/window_1.png
5.0 resize 800 600
6.0 key F11
7.0 screenshot $work/full_2.png
7.5 key F11
8.5 screenshot $work/window_back.png
EOF2
harness_run window 200 VELMORA_INPUT_SCRIPT="$work/window.txt" VELMORA_EXIT_AFTER_SECONDS=9.5
[ "$status" -eq 0 ] || fail "window: the game exited with status $status"
python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "window: a frame did not fill the window"
import configparser, sys
sys.path.insert(0, sys.argv[1])
from png_probe import Picture, blueish

folder = sys.argv[2]
problems = []
for name, size in (("full_1", (1280, 1024)), ("window_1", (900, 700)), ("full_2", (1280, 1024)),
                   ("window_back", (800, 600))):
    shot = Picture(f"{folder}/{name}.png")
    # The 300-pixel main menu stands in the middle of whatever the window is: its frame down both
    # sides. Drawn for the old size, it would stand at the left.
    middle = shot.width // 2
    left = shot.share((middle - 148, 130, middle - 138, 330), blueish)
    right = shot.share((middle + 138, 130, middle + 148, 330), blueish)
    print(f"{name}: {shot.width} x {shot.height}, menu frame blue: left {left:.2f}, right {right:.2f}")
    if (shot.width, shot.height) != size:
        problems.append(f"{name} is {shot.width} x {shot.height}, not {size[0]} x {size[1]}")
    elif min(left, right) < 0.5:
        problems.append(f"{name}: the menu is not in the middle of the frame")
ini = configparser.ConfigParser(interpolation=None)
ini.read(f"{folder}/window/settings.ini")
kept = (ini["video"].get("width"), ini["video"].get("height"), ini["video"].get("fullscreen"))
print("kept in settings.ini:", kept)
if kept != ("800", "600", "0"):
    problems.append(f"settings.ini keeps {kept}, not the window's 800 x 600")
if problems:
    sys.exit("; ".join(problems))
PY
harness_keep_artifacts
echo "PASS: the race display reads as it should, and full screen comes back to the window's size"
