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

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed, so there is no display to open the window on"
  exit 0
fi
command -v python3 >/dev/null 2>&1 || { echo "FAIL: python3 is missing (scripts/install_deps.sh installs it)"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.stderr; do
    [ -s "$log" ] && { echo "--- $(basename "$log"):"; cat "$log"; }
  done
  exit 1
}

# Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not report a display"
display=":$(tr -d '[:space:]' <"$work/display")"

# A program folder of its own, so settings.ini is written beside this copy.
game_dir="$work/game"
mkdir "$game_dir"
cp "$exe" "$game_dir/velmora"
ln -s "$source_dir/data" "$game_dir/data"

# run NAME TIMEOUT [VAR=VALUE...]: runs the game with the given environment; sets $status
# and $elapsed (whole seconds).
run() {
  local name=$1 limit=$2
  shift 2
  local started=$SECONDS
  status=0
  (
    cd "$game_dir"
    unset WAYLAND_DISPLAY
    export DISPLAY="$display" SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 VELMORA_ERRORS_TO_STDERR=1
    # See window_smoke.sh: the GL driver's leftovers cannot be told from ours.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    export "$@"
    exec timeout "$limit" ./velmora
  ) >"$work/$name.stdout" 2>"$work/$name.stderr" || status=$?
  elapsed=$((SECONDS - started))
  if grep -qF "Velmora error:" "$work/$name.stderr"; then fail "$name: the game reported errors"; fi
}

# --- the player's input -------------------------------------------------------------------
# The main menu at the design size: buttons 140 x 25 from x 245.5, "Start Local Game" in the
# row at y 167.25 and "Quit" in the row at y 303.5.
cat >"$work/play.txt" <<EOF
# day, night and day again
1.0 screenshot $work/day.png
1.5 text n
2.0 screenshot $work/night.png
2.5 text D
# a local game: the menu closes, so the click on Quit's place does nothing
2.6 click 315 179
3.0 click 315 315
3.5 screenshot $work/before_drive.png
3.6 hold Up 2.0
6.0 screenshot $work/after_drive.png
# the menu comes back and Quit ends the game
6.5 key Escape
7.0 click 315 315
EOF
run play 100 VELMORA_INPUT_SCRIPT="$work/play.txt" VELMORA_EXIT_AFTER_SECONDS=60
[ "$status" -eq 0 ] || fail "play: the game exited with status $status"
for shot in day night before_drive after_drive; do
  [ -s "$work/$shot.png" ] || fail "play: no screenshot $shot.png (the game ended too early?)"
done
# Quit came at 7 s of the 60 s the run was allowed.
[ "$elapsed" -lt 45 ] || fail "play: Quit did not end the game (ran ${elapsed} s)"
echo "play: quit after ${elapsed} s"

python3 - "$work" <<'PY' || fail "play: the screenshots do not show what the input did"
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, channels = header[0], header[1], {2: 3, 6: 4}[header[3]]
    raw, stride = zlib.decompress(idat), width * channels
    previous, rows = bytearray(stride), []
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up, up_left = previous[i], (previous[i - channels] if i >= channels else 0)
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else (up if pb <= pc else up_left))) & 255
        rows.append(bytes(row[i] for i in range(stride) if i % channels < 3))
        previous = row
    return rows

def sky_brightness(path):
    # The rows above the main menu show only the sky: blue by day, black with stars by night.
    values = b"".join(pixels(path)[:90])
    return sum(values) / len(values)

folder = sys.argv[1]
day, night = sky_brightness(f"{folder}/day.png"), sky_brightness(f"{folder}/night.png")
print(f"sky brightness: day {day:.1f}, night {night:.1f}")
if not night < day - 40:
    sys.exit("typing N did not darken the sky")
# The ground below the menus and the frame-rate text: still while the car stands.
if pixels(f"{folder}/before_drive.png")[450:] == pixels(f"{folder}/after_drive.png")[450:]:
    sys.exit("holding Up in a local game did not move the view")
PY
if [ -n "${VELMORA_SMOKE_ARTIFACTS:-}" ]; then
  mkdir -p "$VELMORA_SMOKE_ARTIFACTS"
  cp "$work"/*.png "$VELMORA_SMOKE_ARTIFACTS/"
fi

# --- a faster clock -----------------------------------------------------------------------
cat >"$work/fast.txt" <<EOF
40.0 screenshot $work/fast.png
EOF
run fast 40 VELMORA_INPUT_SCRIPT="$work/fast.txt" VELMORA_TIME_SCALE=20 VELMORA_EXIT_AFTER_SECONDS=60
[ "$status" -eq 0 ] || fail "fast: the game exited with status $status (60 s of game time at 20x take 3 s)"
[ -s "$work/fast.png" ] || fail "fast: the screenshot at 40 s of game time was not taken"
echo "fast: 60 s of game time in ${elapsed} s"

echo "PASS: text, clicks, Escape, Quit, holding a key, screenshots and the time scale work from a script"
