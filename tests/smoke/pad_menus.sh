#!/usr/bin/env bash
# pad_menus.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# The menus by pad alone and a key remapped in the Controls form, in the real game under
# Xvfb with SDL's virtual joystick as the pad:
#   - the d-pad walks the main menu, the options and the Controls form, the south button
#     presses, the east one goes back; a row of the Controls form takes the next key;
#   - after a pad press the start hint names the pad's button, which starts the race; Start
#     opens the menu, and its Quit ends the game;
#   - the next start keeps the new binding: the remapped key drives and the old one does not;
#     a restart moved to another key in the file restarts there and no longer on F9.
set -euo pipefail

exe=${1:?usage: pad_menus.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: pad_menus.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
harness_game_dir game
printf '[ai]\ndrivers=0\n' >"$work/game/settings.ini"

# press TIME BUTTON: the pad button down and up again a tenth of a second later.
press() { printf '%s pad button %s 1\n%s pad button %s 0\n' "$1" "$2" "$(python3 -c "print($1 + 0.1)")" "$2"; }

# --- the menus by pad -----------------------------------------------------------------------
{
  echo "1.0 pad attach"
  # Main menu without a game: Start Local Game, Join, Host, Options, ... Options is the fourth.
  t=2.0; for _ in 1 2 3 4; do press $t dpdown; t=$(python3 -c "print($t + 0.3)"); done
  press 3.5 a
  # The options from the bottom: Accept, Text size, Coast to a stop, Race ends, Detail,
  # Resolution, Rumble, Trigger dead zone, Steering, Controls...
  t=4.0; for _ in 1 2 3 4 5 6 7 8 9 10; do press $t dpup; t=$(python3 -c "print($t + 0.3)"); done
  press 7.3 a
  # The Controls form: the first row (Accelerate) waits for a key, and W is it.
  press 7.7 dpdown
  press 8.1 a
  echo "8.5 key W"
  # Back to the options, back to the menu, Start Local Game.
  press 8.9 b
  press 9.3 b
  press 9.7 dpdown
  press 10.1 a
  # The car selection closes 5 s later and the hint names the pad's button for the start.
  press 16.5 rightshoulder
  # Start opens the menu; from the bottom Quit is the first row up.
  press 23.0 start
  press 23.5 dpup
  press 24.6 a
  echo "40.0 screenshot $work/after_quit.png"
} >"$work/menus.txt"
harness_run game 300 VELMORA_INPUT_SCRIPT="$work/menus.txt" VELMORA_FRAME_STEP=0.02 VELMORA_EXIT_AFTER_SECONDS=45
[ "$status" -eq 0 ] || fail "menus: the game exited with status $status"
[ ! -e "$work/after_quit.png" ] || fail "menus: Quit by pad did not end the game"
grep -q "^accelerate=W$" "$work/game/settings.ini" || fail "menus: the Controls form did not keep W for accelerate"

python3 - "$work/game.stdout" <<'PY' || fail "menus: the pad did not walk the menus"
import sys
lines = [raw.rstrip("\n").partition(" ")[2] for raw in open(sys.argv[1], encoding="cp1252", errors="replace")]
messages = [l[len("message: "):] for l in lines if l.startswith("message: ")]
shown = [l[len("display: "):] for l in lines if l.startswith("display: ")]
print("messages:", " | ".join(messages))
problems = []
if "Right shoulder: start the race" not in shown:
    problems.append("no start hint naming the pad's button")
if "Game Restart" not in messages or "GO! GO! GO!" not in messages:
    problems.append("the pad's button did not start the race")
if problems:
    sys.exit("; ".join(problems))
PY
echo "menus: ok"

# --- the binding kept -----------------------------------------------------------------------
# The restart moved to R by hand in the file, as a player may do too.
sed -i 's/^restart=F9$/restart=R/' "$work/game/settings.ini"
cat >"$work/keys.txt" <<EOF
2.0 click 315 179
7.0 key R
# F9 no longer restarts: the count-down is not begun again
8.0 key F9
# running from 13 s
15.0 press Up 0.5
17.0 press W 0.5
EOF
harness_run game 300 VELMORA_INPUT_SCRIPT="$work/keys.txt" VELMORA_FRAME_STEP=0.02 \
  VELMORA_STATS_FILE="$work/keys.stats" VELMORA_EXIT_AFTER_SECONDS=19
[ "$status" -eq 0 ] || fail "keys: the game exited with status $status"
python3 - "$work/keys.stats" "$work/game.stdout" <<'PY' || fail "keys: the remapped keys did not act as bound"
import sys
speeds = [int(l.split()[1]) for l in open(sys.argv[1]) if l.startswith("speed ")]
restarts = sum(1 for l in open(sys.argv[2], encoding="cp1252", errors="replace") if l.rstrip().endswith("message: Game Restart"))
if restarts != 1:
    sys.exit(f"{restarts} restarts from R and then F9; R alone should restart")
print("speeds from 14 s:", speeds[14:19])
if speeds[16] != 0:
    sys.exit("Up still accelerates after accelerate was bound to W")
if not speeds[18] > 0:
    sys.exit("W does not accelerate")
PY
echo "keys: ok"
