#!/usr/bin/env bash
# bench_fps.sh: how fast the real game draws, on this machine, with software GL.
#
# Builds the Release game if needed (build/release, as scripts/play.sh does), runs it on a
# private Xvfb server with Mesa's llvmpipe (LIBGL_ALWAYS_SOFTWARE=1) at the design size of
# 631 x 758 for 20 seconds on the default course, and prints:
#   - the median frames per second and the median terrain triangle count,
#   - the time from the process's start to its first drawn frame,
#   - the peak memory (maximum resident set size).
#
# The game reports through its test hooks: VELMORA_EXIT_AFTER_SECONDS ends the run, and
# VELMORA_STATS_FILE=<file> makes it write, once,
#     first_frame_ms <milliseconds from the process's start to the first frame swapped>
# and then once a second
#     fps <frames per second> triangles <terrain triangles> draw_calls <draw calls>
# (further words on a line are ignored).
#
# Settings, all optional:
#   VELMORA_BENCH_EXECUTABLE=<file>  run this game (or a stand-in) instead of building one
#   VELMORA_BENCH_SECONDS=<s>        run for s seconds instead of 20
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VELMORA_BENCH_SECONDS:-20}

exe=${VELMORA_BENCH_EXECUTABLE:-}
if [ -z "$exe" ]; then
  cmake -S "$source_dir" -B "$source_dir/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
  cmake --build "$source_dir/build/release" --target velmora >/dev/null
  exe="$source_dir/build/release/velmora"
fi
[ -x "$exe" ] || { echo "bench_fps: $exe is not an executable" >&2; exit 1; }
command -v Xvfb >/dev/null 2>&1 || { echo "bench_fps: Xvfb is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench_fps: /usr/bin/time is not installed" >&2; exit 1; }

# A private Xvfb server, and a program folder of its own so settings.ini is written there
# and not in the build tree.
# shellcheck source=../tests/e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
harness_game_dir game
# No frame-rate cap: the display's refresh would hide what drawing costs.
printf '[video]\nvsync=0\n' >"$work/game/settings.ini"
stats="$work/stats.txt"
harness_wrapper=(/usr/bin/time -v -o "$work/time.txt")
harness_run game $((seconds + 60)) VELMORA_EXIT_AFTER_SECONDS="$seconds" VELMORA_STATS_FILE="$stats" \
  VELMORA_DRAW_EVERY_FRAME=1
[ "$status" -eq 0 ] || fail "the game exited with status $status"
[ -s "$stats" ] || { echo "bench_fps: the game wrote no stats (does it know VELMORA_STATS_FILE?)" >&2; exit 1; }

python3 - "$stats" "$work/time.txt" "$seconds" <<'PY'
import statistics, sys

stats_file, time_file, seconds = sys.argv[1], sys.argv[2], sys.argv[3]
fps, triangles, draw_calls, first_frame = [], [], [], None
for line in open(stats_file):
    words = line.split()
    if len(words) >= 2 and words[0] == "first_frame_ms":
        first_frame = float(words[1])
    elif len(words) >= 2 and words[0] == "fps":
        values = dict(zip(words[0::2], words[1::2]))
        fps.append(float(values["fps"]))
        if "triangles" in values:
            triangles.append(int(values["triangles"]))
        if "draw_calls" in values:
            draw_calls.append(int(values["draw_calls"]))
peak_kb = None
for line in open(time_file):
    if "Maximum resident set size" in line:
        peak_kb = int(line.rsplit(":", 1)[1])
if not fps:
    sys.exit("bench_fps: the stats hold no frame rate")
print(f"run:             {seconds} s at 631 x 758, software GL, default course")
print(f"frame rate:      {statistics.median(fps):.1f} FPS median ({min(fps):.1f} to {max(fps):.1f} over {len(fps)} s)")
if triangles:
    print(f"terrain:         {int(statistics.median(triangles))} triangles median")
if draw_calls:
    print(f"draw calls:      {int(statistics.median(draw_calls))} median")
print(f"first frame:     {first_frame:.0f} ms after the process started" if first_frame is not None
      else "first frame:     not reported")
print(f"peak memory:     {peak_kb / 1024:.1f} MiB" if peak_kb is not None else "peak memory:     not reported")
PY
