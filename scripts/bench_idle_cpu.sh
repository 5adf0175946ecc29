#!/usr/bin/env bash
# bench_idle_cpu.sh: what the game costs the machine while it idles at its main menu: at the
# default window size with the default frame cap, and in a 320 x 240 window (small, so the
# machine can outrun the display and the cap has something to hold back) with the cap and
# without it.
#
# Runs the game three times on a private Xvfb server with software GL, each time at the main
# menu for VELMORA_BENCH_SECONDS (default 15) seconds, and prints for each the CPU time it used
# (user and system, from /usr/bin/time), that as a share of one core, and the frames it drew
# per second (a still menu need draw almost none).
#
# Settings, all optional:
#   VELMORA_BENCH_EXECUTABLE=<file>  run this game instead of building the Release one
#   VELMORA_BENCH_SECONDS=<s>        idle for s seconds instead of 15
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VELMORA_BENCH_SECONDS:-15}
exe=${VELMORA_BENCH_EXECUTABLE:-}
if [ -z "$exe" ]; then
  cmake -S "$source_dir" -B "$source_dir/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
  cmake --build "$source_dir/build/release" --target velmora >/dev/null
  exe="$source_dir/build/release/velmora"
fi
[ -x /usr/bin/time ] || { echo "bench_idle_cpu: /usr/bin/time is not installed" >&2; exit 1; }
command -v cc >/dev/null 2>&1 || { echo "bench_idle_cpu: no C compiler (cc) for the frame timer" >&2; exit 1; }

# shellcheck source=../tests/e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
# Frames are counted outside the game, as they are shown.
timer="$work/frame_timer.so"
cc -shared -fPIC -O2 -o "$timer" "$source_dir/tools/frame_timer/frame_timer.c" -ldl
# name, vsync, width, height
for run in "default 1 631 758" "small 1 320 240" "small 0 320 240"; do
  read -r size vsync width height <<<"$run"
  name="$size$vsync"
  harness_game_dir "$name"
  printf '[video]\nvsync=%s\nwidth=%s\nheight=%s\n' "$vsync" "$width" "$height" >"$work/$name/settings.ini"
  harness_wrapper=(/usr/bin/time -f "%U %S" -o "$work/time$name.txt")
  harness_run "$name" $((seconds + 60)) VELMORA_EXIT_AFTER_SECONDS="$seconds" \
    VELMORA_FRAME_TIMES="$work/frames$name.txt" LD_PRELOAD="$timer"
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
  read -r user system <"$work/time$name.txt"
  fps=$(awk -v s="$seconds" 'END { printf "%.1f", NR / s }' "$work/frames$name.txt")
  share=$(awk -v u="$user" -v y="$system" -v s="$seconds" 'BEGIN { printf "%.3f", (u + y) / s }')
  echo "${width}x${height} vsync=$vsync: CPU ${user} s user + ${system} s system in ${seconds} s at the menu" \
    "(${share} of a core), ${fps} frames/s"
done
