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

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed, so there is no display to open the window on"
  exit 0
fi
for tool in xwininfo python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (scripts/install_deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -s "$work/stderr.txt" ]; then echo "--- the game's stderr:"; cat "$work/stderr.txt"; fi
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

# A program folder of its own, so settings.ini is written beside this copy and not in the
# build tree; the game finds its assets through data/ beside the executable.
game_dir="$work/game"
mkdir "$game_dir"
cp "$exe" "$game_dir/velmora"
ln -s "$source_dir/data" "$game_dir/data"
shot="$work/shot.png"

# In a sanitizer build, the system's GL driver and D-Bus leave allocations behind in
# libraries that are unloaded before the leak check runs, so their leftovers cannot be told
# from ours; the unit tests check the game's own code for leaks. Other builds ignore this.
(
  cd "$game_dir"
  unset WAYLAND_DISPLAY
  export DISPLAY="$display" SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1
  export VELMORA_EXIT_AFTER_SECONDS=4 VELMORA_ERRORS_TO_STDERR=1 VELMORA_SCREENSHOT="$shot"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  exec timeout 120 ./velmora
) >"$work/stdout.txt" 2>"$work/stderr.txt" &
game_pid=$!

# While it runs, the window must be there under exactly the game's name.
window_line=""
while kill -0 "$game_pid" 2>/dev/null; do
  window_line=$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -F '"Velmora":' | head -n 1 || true)
  [ -n "$window_line" ] && break
  sleep 0.2
done
status=0
wait "$game_pid" || status=$?
game_pid=""

[ -n "$window_line" ] || fail "no window titled exactly \"Velmora\" appeared"
echo "window: $window_line"
[ "$status" -eq 0 ] || fail "the game exited with status $status"
if grep -qF "Velmora error:" "$work/stderr.txt"; then fail "the game reported errors"; fi

# The screenshot: the design size, and more than one colour (a blank or black view is one).
[ -s "$shot" ] || fail "no screenshot was written"
python3 - "$shot" <<'PY' || fail "the screenshot is not right"
import struct, sys, zlib

data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("not a PNG file")
pos, idat, header = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        header = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
width, height, depth, colour_type = header[0], header[1], header[2], header[3]
print(f"screenshot: {width}x{height}")
if (width, height) != (631, 758):
    sys.exit(f"expected 631x758, got {width}x{height}")
channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour_type)
if depth != 8 or channels is None:
    sys.exit(f"unexpected pixel format: depth {depth}, colour type {colour_type}")

# Undo the PNG row filters to get at the pixels.
raw, stride, bpp = zlib.decompress(idat), width * channels, channels
previous, colours = bytearray(stride), set()
for y in range(height):
    start = y * (stride + 1)
    kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
    for i in range(stride):
        left = row[i - bpp] if i >= bpp else 0
        up, up_left = previous[i], (previous[i - bpp] if i >= bpp else 0)
        if kind == 1:
            row[i] = (row[i] + left) & 255
        elif kind == 2:
            row[i] = (row[i] + up) & 255
        elif kind == 3:
            row[i] = (row[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - up_left
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
            predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
            row[i] = (row[i] + predictor) & 255
    colours.update(bytes(row[i:i + channels]) for i in range(0, stride, channels))
    previous = row
print(f"colours: {len(colours)}")
if len(colours) < 2:
    sys.exit("the whole picture is one colour")
PY
if [ -n "${VELMORA_SMOKE_ARTIFACTS:-}" ]; then
  mkdir -p "$VELMORA_SMOKE_ARTIFACTS"
  cp "$shot" "$VELMORA_SMOKE_ARTIFACTS/window_smoke.png"
fi

# First run: every default the game reads was written beside the executable.
ini="$game_dir/settings.ini"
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
