#!/usr/bin/env bash
# bench_menus_fps.sh: what the in-view menus cost in frame rate, on this machine, with
# software GL.
#
# Runs the Release game (built as scripts/bench_fps.sh does, in build/release) on a private
# Xvfb server with Mesa's llvmpipe at the design size of 631 x 758 on the default course, in
# turns:
#   - "menu":    as it starts: the main menu over the view, the frame-rate text above it;
#   - "no menu": "Start Local Game" clicked and the car selection closed (by choosing the
#                sedan the car already is), so no form is shown; the car stands where it
#                started, so the 3D view is the same as in the other run.
# Each turn runs VELMORA_BENCH_SECONDS (default 15) seconds; the first 3 are left out (start-up
# and the clicks). The turns alternate, VELMORA_BENCH_ROUNDS (default 2) times each, so that
# other load on the machine falls on both. Prints the median frames per second of each and
# their ratio; the target is a menu that costs at most 10 %.
#
# Settings, all optional:
#   VELMORA_BENCH_EXECUTABLE=<file>  run this game instead of building one
#   VELMORA_BENCH_SECONDS=<s>        length of one turn
#   VELMORA_BENCH_ROUNDS=<n>         turns of each kind
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VELMORA_BENCH_SECONDS:-15}
rounds=${VELMORA_BENCH_ROUNDS:-2}
settle=3  # s left out at the start of a turn

exe=${VELMORA_BENCH_EXECUTABLE:-}
if [ -z "$exe" ]; then
  cmake -S "$source_dir" -B "$source_dir/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
  cmake --build "$source_dir/build/release" --target velmora >/dev/null
  exe="$source_dir/build/release/velmora"
fi
[ -x "$exe" ] || { echo "bench_menus_fps: $exe is not an executable" >&2; exit 1; }
command -v Xvfb >/dev/null 2>&1 || { echo "bench_menus_fps: Xvfb is not installed" >&2; exit 1; }
[ "$seconds" -gt $((settle + 2)) ] || { echo "bench_menus_fps: turns must last more than $((settle + 2)) s" >&2; exit 1; }

# A private Xvfb server, and a program folder of its own so settings.ini is written there
# and not in the build tree.
# shellcheck source=../tests/e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
harness_game_dir game
# Measured uncapped: the game waits for the display by default.
printf '[video]\nvsync=0\n' >"$work/game/settings.ini"

# The menu turn plays nothing; the other clicks "Start Local Game" (main menu row 1 at
# x 245.5 to 385.5, y 167.25 to 192.25) and then "Sedan" in the centred car selection
# (x 145.5 to 245.5, y 230 to 255).
: >"$work/menu.txt"
cat >"$work/no_menu.txt" <<EOF
1.0 click 315 179
1.5 click 195 242
EOF

# turn KIND N: one run; its frame rates from second $settle on go to $work/KIND.fps.
turn() {
  local kind=$1 n=$2 stats="$work/$1.$2.stats"
  harness_run game $((seconds + 60)) VELMORA_EXIT_AFTER_SECONDS="$seconds" VELMORA_STATS_FILE="$stats" VELMORA_DRAW_EVERY_FRAME=1 \
    VELMORA_INPUT_SCRIPT="$work/$kind.txt"
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
  [ -s "$stats" ] || { echo "bench_menus_fps: the game wrote no stats" >&2; exit 1; }
  awk -v settle="$settle" '$1 == "fps" { if (++n > settle) print $2 }' "$stats" >>"$work/$kind.fps"
}

for n in $(seq 1 "$rounds"); do
  turn menu "$n"
  turn no_menu "$n"
done

python3 - "$work/menu.fps" "$work/no_menu.fps" "$seconds" "$rounds" <<'PY'
import statistics, sys

def rates(path):
    return [float(line) for line in open(path) if line.strip()]

menu, no_menu, seconds, rounds = rates(sys.argv[1]), rates(sys.argv[2]), sys.argv[3], sys.argv[4]
if not menu or not no_menu:
    sys.exit("bench_menus_fps: no frame rates were measured")
with_menu, without = statistics.median(menu), statistics.median(no_menu)
ratio = with_menu / without
print(f"runs:            {rounds} x {seconds} s of each, 631 x 758, software GL, default course")
print(f"menu shown:      {with_menu:.1f} FPS median ({min(menu):.1f} to {max(menu):.1f} over {len(menu)} s)")
print(f"no menu:         {without:.1f} FPS median ({min(no_menu):.1f} to {max(no_menu):.1f} over {len(no_menu)} s)")
print(f"ratio:           {ratio:.3f} ({'within' if ratio >= 0.9 else 'outside'} the 10 % target)")
PY
