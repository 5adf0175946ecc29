#!/usr/bin/env bash
# bench_idle_cpu.sh: what the game costs the machine while it idles at its main menu, with the
# frame cap (waiting for the display, the default) and without it.
#
# Runs the game twice on a private Xvfb server with software GL, each time at the main menu for
# VELMORA_BENCH_SECONDS (default 15) seconds in a 320 x 240 window (small, so the machine can
# outrun the display and the cap has something to hold back), and prints for each the CPU time
# it used (user and system, from /usr/bin/time) and its mean frames per second.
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

# shellcheck source=../tests/e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
for vsync in 1 0; do
  harness_game_dir "menu$vsync"
  printf '[video]\nvsync=%s\nwidth=320\nheight=240\n' "$vsync" >"$work/menu$vsync/settings.ini"
  harness_wrapper=(/usr/bin/time -f "%U %S" -o "$work/time$vsync.txt")
  harness_run "menu$vsync" $((seconds + 60)) VELMORA_EXIT_AFTER_SECONDS="$seconds" \
    VELMORA_STATS_FILE="$work/stats$vsync.txt"
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
  read -r user system <"$work/time$vsync.txt"
  fps=$(awk '$1 == "fps" { n++; sum += $2 } END { printf "%.1f", n ? sum / n : 0 }' "$work/stats$vsync.txt")
  echo "vsync=$vsync: CPU ${user} s user + ${system} s system in ${seconds} s at the menu, ${fps} frames/s"
done
