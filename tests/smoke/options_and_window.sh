#!/usr/bin/env bash
# options_and_window.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# The options form and the window, on the real game under a private Xvfb server, driven only
# by the keyboard (VELMORA_INPUT_SCRIPT):
#   - Tab to "Options", Enter; change every row with Enter, typing and the arrows; Escape back
#     to the main menu. Every change is in settings.ini when the game ends;
#   - a second start reads them back (the frame cap stays off) and leaves them as they were;
#   - F11 turns full screen on (the window fills the screen, the menu laid out in its middle)
#     and F11 again off, and the choice is not left in the file;
#   - a window of another size, kept in settings.ini, opens at that size with the main menu
#     centred in it;
#   - a size typed for a far larger screen opens at what the screen holds, and stays as typed.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshots there for a look.
set -euo pipefail

exe=${1:?usage: options_and_window.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: options_and_window.sh VELMORA_EXECUTABLE SOURCE_DIR}

# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
harness_game_dir opts
settings="$work/opts/settings.ini"

value() {  # value SECTION KEY: the key's value in settings.ini, or nothing
  python3 - "$settings" "$1" "$2" <<'PY'
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.read(sys.argv[1])
for section in ini.sections():
    if section.lower() == sys.argv[2].lower():
        print(ini[section].get(sys.argv[3], ""))
PY
}

# --- every row of the options form, by keyboard -----------------------------------------
# Main menu with no game: Start, Join, Host, Options, About, Course, Watch Replay, Help, Quit; the first Tab
# focuses Start.
# The pointer goes to a corner first: a button under it would be focused by the mouse.
cat >"$work/opts.txt" <<EOF
0.9 move 2 2
1.0 key Tab
1.1 key Tab
1.2 key Tab
1.3 key Tab
1.4 key Return
# the options form: the name row, typed over
1.6 key Tab
1.7 key Return
1.8 key Backspace
1.85 key Backspace
1.9 key Backspace
1.95 key Backspace
2.0 key Backspace
2.05 key Backspace
2.1 text Ann Racer
2.2 key Return
# controls, voice, volume (down), drivers, skill, frame cap off
2.3 key Down
2.4 key Right
2.5 key Down
2.6 key Right
2.7 key Down
2.8 key Left
2.9 key Down
3.0 key Right
3.1 key Down
3.2 key Right
3.3 key Down
3.4 key Down
3.5 key Right
3.8 screenshot $work/options.png
# full screen on and off again
3.9 key Up
4.0 key Right
4.3 key Left
# past the frame cap and the car to the ghost, off
4.4 key Down
4.45 key Down
4.5 key Down
4.55 key Right
4.7 key Escape
5.0 screenshot $work/menu_again.png
# Quit, the last button, where Up goes from no focus: the run ends when the script is done,
# not on a timer. Full screen and back may have left the pointer over a button, which would
# take the focus from the keys: to the corner again first.
5.1 move 2 2
5.2 key Up
5.3 key Return
EOF
harness_run opts 200 VELMORA_INPUT_SCRIPT="$work/opts.txt"
[ "$status" -eq 0 ] || fail "opts: the game exited with status $status"
for shot in options menu_again; do
  [ -s "$work/$shot.png" ] || fail "opts: no screenshot $shot.png"
done
check() {  # check SECTION KEY EXPECTED
  local got
  got=$(value "$1" "$2")
  [ "$got" = "$3" ] || fail "[$1] $2 is '$got', not '$3'"
}
check player name "Ann Racer"
check controls control_set_nr 1
check sound volume 90
check ai drivers 4
check ai skill 3
check video fullscreen 0
check video vsync 0
check records ghost 0
[ "$(value General SpeechEngine)" != "-1" ] || fail "the voice row did not change the voice"
grep -q "vsync: on" "$work/opts.stdout" || fail "opts: the first start did not wait for the display"
echo "opts: every row written"

# The game's own account of the full-screen row; the pixels of full screen are checked below.
grep -q "full screen: on" "$work/opts.stdout" || fail "opts: the full-screen row did not go full screen"
grep -q "full screen: off" "$work/opts.stdout" || fail "opts: the full-screen row did not come back"

python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "opts: no options form on the screen"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture, blueish

window = Picture(f"{sys.argv[2]}/options.png")
# Laid out as a menu: 380 pixels wide from x 125.5, its rows (340 wide, from x 145.5) from
# y 140 down, so its blue frame runs down the left of the rows and on below where the main
# menu's ends.
form = window.share((128, 150, 143, 400), blueish)
below = window.share((128, 360, 143, 400), blueish)
print(f"options form's frame: blue share {form:.2f}, below the main menu's end {below:.2f}")
if below < 0.3:
    form = 0.0
if form < 0.3:
    sys.exit("no options form in the middle of the view")
PY
harness_keep_artifacts

# --- a second start reads them back ---------------------------------------------------------
# F11 at the main menu, then the run ends on its timer: without a window manager the pointer's
# place after full screen and back is anyone's guess, so no button is pressed here. The X
# server is given a second to grant the new size before the picture.
cat >"$work/again.txt" <<EOF
1.0 key F11
2.0 screenshot $work/full_screen.png
2.5 key F11
EOF
harness_run opts 200 VELMORA_INPUT_SCRIPT="$work/again.txt" VELMORA_EXIT_AFTER_SECONDS=4
[ "$status" -eq 0 ] || fail "again: the game exited with status $status"
grep -q "vsync: off" "$work/opts.stdout" || fail "again: the frame cap came back on"
[ "$(grep -c "full screen: " "$work/opts.stdout")" -eq 2 ] || fail "again: F11 did not toggle twice"
grep -q "full screen: on" "$work/opts.stdout" && grep -q "full screen: off" "$work/opts.stdout" ||
  fail "again: F11 did not go full screen and back"
check player name "Ann Racer"
check controls control_set_nr 1
check sound volume 90
check ai drivers 4
check ai skill 3
check video fullscreen 0
check video vsync 0
python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "again: full screen is not the whole screen with the menu in the middle"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture, blueish

shot = Picture(f"{sys.argv[2]}/full_screen.png")
print(f"full screen {shot.width} x {shot.height}")
if (shot.width, shot.height) != (1280, 1024):
    sys.exit("the window did not take the whole 1280 x 1024 screen")
# The 300-pixel main menu, laid out anew for the screen and drawn at the text size the screen's
# 1024 rows give (1.25: 375 pixels, from x 452 to 827): its frame down both sides, its white
# title over the middle of the screen and none where the design size puts it (the sky is blue
# there too, so the frame alone would not tell). Where the car stands depends on how far the
# chase camera has come, which a slow machine sets, so it is not checked.
white = lambda r, g, b: min(r, g, b) > 200
left, right = shot.share((455, 165, 467, 410), blueish), shot.share((812, 165, 824, 410), blueish)
title, title_at_design_place = shot.count((590, 125, 690, 152), white), shot.count((270, 100, 350, 122), white)
print(f"menu frame blue: left {left:.2f}, right {right:.2f}; title pixels {title}, at the design place {title_at_design_place}")
if min(left, right) < 0.5 or title < 20 or title_at_design_place > 0:
    sys.exit("main menu not centred")
PY
harness_keep_artifacts
echo "again: settings held, F11 toggles, full screen fills the screen"

# --- another window size --------------------------------------------------------------------
harness_game_dir wide
printf '[video]\nwidth=1000\nheight=600\n' >"$work/wide/settings.ini"
cat >"$work/wide.txt" <<EOF
1.0 screenshot $work/wide_menu.png
EOF
harness_run wide 200 VELMORA_INPUT_SCRIPT="$work/wide.txt" VELMORA_EXIT_AFTER_SECONDS=2
[ "$status" -eq 0 ] || fail "wide: the game exited with status $status"
python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "wide: the menu is not laid out in the wider window"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture, blueish

folder = sys.argv[2]
menu = Picture(f"{folder}/wide_menu.png")
print(f"window {menu.width} x {menu.height}")
if (menu.width, menu.height) != (1000, 600):
    sys.exit("the window did not open at the size in settings.ini")
# The 300-pixel main menu stands from x 350 to 650 and down to y 407: its frame runs evenly
# down both sides of the middle, and its bottom edge ends there, not where the design-size
# layout would have put it (x 165 to 465).
left, right = menu.share((352, 130, 362, 330), blueish), menu.share((638, 130, 648, 330), blueish)
bottom = menu.share((360, 395, 640, 403), blueish)
outside = menu.share((170, 395, 340, 403), blueish)
print(f"menu frame blue: left {left:.2f}, right {right:.2f}, bottom {bottom:.2f}, beside it {outside:.2f}")
if min(left, right, bottom) < 0.5 or outside > 0.2:
    sys.exit("main menu not centred")
PY
harness_keep_artifacts
echo "wide: the menu is centred in a 1000 x 600 window"

# --- a size typed for a far larger screen ---------------------------------------------------
harness_game_dir huge
printf '[video]\nwidth=16384\nheight=16384\n' >"$work/huge/settings.ini"
echo "1.0 screenshot $work/huge_menu.png" >"$work/huge.txt"
harness_run huge 200 VELMORA_INPUT_SCRIPT="$work/huge.txt" VELMORA_EXIT_AFTER_SECONDS=2
[ "$status" -eq 0 ] || fail "huge: the game exited with status $status"
python3 - "$source_dir/tests/e2e" "$work" <<'PY' || fail "huge: the window does not fit the screen"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture

menu = Picture(f"{sys.argv[2]}/huge_menu.png")
print(f"window {menu.width} x {menu.height}")
# The 1280 x 1024 screen less the room kept for a window frame.
if (menu.width, menu.height) != (1264, 976):
    sys.exit("the window was not fitted to the screen")
PY
grep -qx 'width=16384' "$work/huge/settings.ini" && grep -qx 'height=16384' "$work/huge/settings.ini" \
  || fail "huge: the typed size was overwritten"
echo "huge: a 16384 x 16384 setting opens a window the screen holds and stays as typed"
