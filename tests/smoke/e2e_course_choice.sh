#!/usr/bin/env bash
# e2e_course_choice.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# Choosing a course on the real program under Xvfb: the main menu's "Course" row opens the
# course form, the pointer over the hairpin row shows its picture, a click takes it (kept in
# settings.ini); Start Local Game and F9 race it with three computer drivers, the map of the
# course in the corner. Screenshots of the form and the race are taken on the way.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshots there for a look.
set -euo pipefail

exe=${1:?usage: e2e_course_choice.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: e2e_course_choice.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

harness_game_dir courses
printf '[ai]\ndrivers=3\nskill=3\n' >"$work/courses/settings.ini"

# The main menu's "Course" is row 6 at (315, 316). The course form stands centred
# from (85.5, 100); its rows start at (100.5, 130), 30 pixels apart, in the order of
# `velmora --courses`: map1, chicane, figure_eight, hairpin.
cat >"$work/courses.txt" <<EOF2
2.0 click 315 316
3.0 move 230 232
3.5 screenshot $work/course_choice_form.png
4.0 click 230 232
5.0 click 315 179
7.0 key F9
13.5 hold Up 3.0
22.0 screenshot $work/course_choice_race.png
EOF2
# A lap of the hairpin takes a computer driver well under half a minute.
harness_run courses 170 VELMORA_INPUT_SCRIPT="$work/courses.txt" VELMORA_EXIT_AFTER_SECONDS=55 \
  XDG_DATA_HOME="$work/xdg-data" XDG_CACHE_HOME="$work/xdg-cache"
[ "$status" -eq 0 ] || fail "courses: the game exited with status $status"
for shot in course_choice_form course_choice_race; do
  [ -s "$work/$shot.png" ] || fail "courses: no screenshot $shot.png"
done
grep -qx 'file=courses/hairpin.dat' "$work/courses/settings.ini" || fail "courses: the choice is not kept in settings.ini"

python3 - "$work/courses.stdout" <<'PY' || fail "courses: the messages are not those of a race on the hairpin"
import re, sys
lines = [raw.rstrip("\n").partition(" ")[2] for raw in open(sys.argv[1], encoding="utf-8", errors="replace")]
messages = [l[len("message: "):] for l in lines if l.startswith("message: ")]
print("messages:", " | ".join(messages))
if "Course: Paperclip" not in messages:
    sys.exit("the hairpin was not loaded")
go = messages.index("GO! GO! GO!", messages.index("Game Restart"))
if not [m for m in messages[go:] if re.fullmatch(r"Car \d+ Lap Time: \d+[.,]\d{3} seconds", m)]:
    sys.exit("no computer car completed a lap")
PY

python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "courses: the screenshots do not show what they should"
import sys
sys.path.insert(0, sys.argv[1])
from png_probe import Picture

folder = sys.argv[2]
def road(r, g, b):  # the map's road: an even dark grey
    return r == g == b and 60 <= r <= 68
problems = []
form = Picture(f"{folder}/course_choice_form.png")
# The picture beside the list: (490, 170) of the design, less the form's shift (114.5, 40).
picture = form.count((375, 130, 525, 280), road)
race = Picture(f"{folder}/course_choice_race.png")
# The map in the bottom-right corner of the 631 x 758 view.
corner = race.count((481, 608, 621, 748), road)
print("form picture road pixels", picture, "race map road pixels", corner)
if picture < 300:
    problems.append("no course picture in the form")
if corner < 300:
    problems.append("no map in the corner")
if problems:
    sys.exit("; ".join(problems))
PY

harness_keep_artifacts
echo "PASS: the hairpin is chosen, kept, and raced with computer drivers, its map in the corner"
