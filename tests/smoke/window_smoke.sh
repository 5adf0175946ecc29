#!/usr/bin/env bash
# window_smoke.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# Starts the real game on a private Xvfb server with software GL and checks what a player
# would see: a window called exactly "Velmora", a clean exit when the run is over, a picture
# of the right size that is more than a blank screen, and a first-run settings file.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshot there for a look.
set -euo pipefail

exe=${1:?usage: window_smoke.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: window_smoke.sh VELMORA_EXECUTABLE SOURCE_DIR}

# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
command -v xwininfo >/dev/null 2>&1 || fail "xwininfo is missing (scripts/install_deps.sh installs it)"

harness_game_dir game
shot="$work/window_smoke.png"

# While the game runs, the window must be there under exactly the game's name.
(
  while :; do
    line=$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -F '"Velmora":' | head -n 1 || true)
    if [ -n "$line" ]; then echo "$line" >"$work/window.txt"; exit 0; fi
    sleep 0.2
  done
) &
watcher_pid=$!
harness_run game 120 VELMORA_EXIT_AFTER_SECONDS=4 VELMORA_SCREENSHOT="$shot"
kill "$watcher_pid" 2>/dev/null || true
wait "$watcher_pid" 2>/dev/null || true

[ -s "$work/window.txt" ] || fail "no window titled exactly \"Velmora\" appeared"
echo "window: $(cat "$work/window.txt")"
[ "$status" -eq 0 ] || fail "the game exited with status $status"

# The screenshot: the design size, and more than one colour (a blank or black view is one).
[ -s "$shot" ] || fail "no screenshot was written"
python3 - "$source_dir/tests/e2e" "$shot" <<'PY' || fail "the screenshot is not right"
import sys

sys.path.insert(0, sys.argv[1])
from png_probe import Picture

shot = Picture(sys.argv[2])
print(f"screenshot: {shot.width}x{shot.height}")
if (shot.width, shot.height) != (631, 758):
    sys.exit(f"expected 631x758, got {shot.width}x{shot.height}")
colours = len(set(shot.pixels((0, 0, shot.width, shot.height))))
print(f"colours: {colours}")
if colours < 2:
    sys.exit("the whole picture is one colour")
PY
harness_keep_artifacts

# First run: every default the game reads was written beside the executable.
ini="$work/game/settings.ini"
[ -f "$ini" ] || fail "no settings.ini beside the executable"
ini_has() {  # ini_has SECTION KEY VALUE: the key holds exactly that value in that section
  awk -v section="$1" -v key="$2" -v value="$3" '
    function trim(s) { gsub(/^[ \t]+|[ \t\r]+$/, "", s); return s }
    /^[ \t]*\[/ { line = trim($0); current = tolower(substr(line, 2, length(line) - 2)); next }
    current == tolower(section) && index($0, "=") > 0 {
      k = trim(substr($0, 1, index($0, "=") - 1)); v = trim(substr($0, index($0, "=") + 1))
      if (tolower(k) == tolower(key) && v == value) found = 1
    }
    END { exit found ? 0 : 1 }' "$ini"
}
ini_has controls control_set_nr 0 || fail "settings.ini lacks control_set_nr=0 in [controls]"
ini_has player name Player || fail "settings.ini lacks name=Player in [player]"
ini_has General SpeechEngine -1 || fail "settings.ini lacks SpeechEngine=-1 in [General]"

echo "PASS: window, exit code, screenshot and settings are as expected"
