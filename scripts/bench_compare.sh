#!/usr/bin/env bash
# bench_compare.sh: how fast this build draws against an older commit, on this machine, with
# software GL, frame by frame.
#
#   scripts/bench_compare.sh [--scale auto|100|75|50] [--detail high|medium|low] [COMMIT]
#                                          (default 6a30f2a, this build at 100 % and high)
#
# Builds COMMIT in Release in a clone of its own under /tmp (kept there for the next run,
# never in this tree) and this tree as scripts/bench_fps.sh does (build/release), then runs
# the two games in turns on a private Xvfb server with Mesa's llvmpipe at 631 x 758 on the
# default course, in each of these views:
#   - "start": as the game starts: the main menu over the course at the start position;
#   - "grid":  a local game, the sedan chosen, F9 pressed: the car on the starting grid;
#   - "night": the grid view, then N: night, with the headlights on the road;
#   - "menu":  the grid view, then Escape: the menu opened over a race;
#   - "cars":  the grid view with five computer cars lined up behind, holding the throttle
#              from "Go" on: the field driving off and racing;
#   - "carsnight": the same at night, every car's lamps on;
#   - "cars60": "cars" at the default frame cap ([video] vsync=1), for the CPU it takes;
#   - "field": the grid view with five computer cars and the player standing still: the
#              field driving off past the player and away ahead, lamps by day, measured
#              from 1 s after "Go" for 4.5 s, while the cars are in view;
#   - "fieldnight": the same at night, the cars' headlights on the road around them;
#   - "cold":  as "start", each run with an empty shader cache of its own, as a new player's
#              first start (and every start after a Mesa update) finds it.
# The car views last 8 s longer than the others and leave those 8 s out too: the count-down.
# The still views (start, grid, night, menu) draw every frame (VELMORA_DRAW_EVERY_FRAME), as
# an older build does, so that they compare drawing; the car and cold views run as a game.
# Every round runs each view once with each build, the builds' order swapped from round to
# round, so that other work on the machine falls on both alike. Each run lasts
# VELMORA_BENCH_SECONDS and the first few seconds (start-up, the scripted keys) are left out.
#
# Frames are timed outside the game, by tools/frame_timer preloaded into both builds, so an
# old build needs no hooks of its own. Prints per view and build the median frames per
# second (over one-second windows), the median and 99th percentile frame time, and the ratio
# of the medians (this build / COMMIT); the CPU time each run took (user and system, per
# second of the run, from /usr/bin/time); and per build the median time from the process's
# start to its first frame (the game's own VELMORA_STATS_FILE report), with the shader cache
# filled (every view but "cold", each build with a cache of its own) and empty ("cold").
#
# --scale and --detail set this build's Resolution and Detail ([video] resolution=, detail=);
# the other build keeps its own picture. Each view then also prints the scale this build's 3D
# view was drawn at, second by second (the game's view_scale), and where it ended.
#
# Every run's settings.ini asks for no frame-rate cap ([video] vsync=0, but for "cars60") and
# no computer cars on the grid ([ai] drivers=0, but for the car views), so both builds draw
# the same scene; builds that do not know a key ignore it.
#
# Settings, all optional:
#   VELMORA_BENCH_SECONDS=<s>      length of one run (default 12)
#   VELMORA_BENCH_ROUNDS=<n>       rounds (default 3)
#   VELMORA_BENCH_VIEWS="a b"      the views to run (default all: "start grid night menu cars
#                                  carsnight cars60 field fieldnight cold")
#   VELMORA_BENCH_EXECUTABLE=<f>   this build's game instead of building one
#   VELMORA_BENCH_BASE_EXECUTABLE=<f>  the other build's game instead of building COMMIT
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
scale=100
detail=high
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=${2:-}; shift 2 || true ;;
    --detail) detail=${2:-}; shift 2 || true ;;
    --*) echo "bench_compare: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
case $scale in auto | 100 | 75 | 50) ;; *) echo "bench_compare: --scale takes auto, 100, 75 or 50" >&2; exit 2 ;; esac
case $detail in high | medium | low) ;; *) echo "bench_compare: --detail takes high, medium or low" >&2; exit 2 ;; esac
commit=${1:-6a30f2a}
seconds=${VELMORA_BENCH_SECONDS:-12}
rounds=${VELMORA_BENCH_ROUNDS:-3}
views=${VELMORA_BENCH_VIEWS:-start grid night menu cars carsnight cars60 field fieldnight cold}
settle=4  # s left out at the start of a run

[ "$seconds" -gt $((settle + 2)) ] || { echo "bench_compare: runs must last more than $((settle + 2)) s" >&2; exit 1; }
command -v Xvfb >/dev/null 2>&1 || { echo "bench_compare: Xvfb is not installed" >&2; exit 1; }
command -v cc >/dev/null 2>&1 || { echo "bench_compare: no C compiler (cc) for the frame timer" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench_compare: /usr/bin/time is not installed" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

build_release() {  # build_release SOURCE_DIR
  cmake -S "$1" -B "$1/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$1/build/release" --target velmora >/dev/null
}

exe=${VELMORA_BENCH_EXECUTABLE:-}
if [ -z "$exe" ]; then
  build_release "$source_dir"
  exe="$source_dir/build/release/velmora"
fi
base_exe=${VELMORA_BENCH_BASE_EXECUTABLE:-}
base_source=$source_dir
if [ -z "$base_exe" ]; then
  full=$(git -C "$source_dir" rev-parse --verify "$commit^{commit}") ||
    { echo "bench_compare: $commit is not a commit of this repository" >&2; exit 1; }
  base_source=/tmp/velmora_compare_${full:0:12}
  if [ ! -d "$base_source/.git" ]; then
    git clone --quiet --no-checkout "$source_dir" "$base_source"
    git -C "$base_source" checkout --quiet "$full"
  fi
  build_release "$base_source"
  base_exe="$base_source/build/release/velmora"
fi
[ -x "$exe" ] || { echo "bench_compare: $exe is not an executable" >&2; exit 1; }
[ -x "$base_exe" ] || { echo "bench_compare: $base_exe is not an executable" >&2; exit 1; }

# shellcheck source=../tests/e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

timer="$work/frame_timer.so"
cc -shared -fPIC -O2 -o "$timer" "$source_dir/tools/frame_timer/frame_timer.c" -ldl

# Each build gets a program folder of its own with its own data/, so each reads the assets
# of its own commit.
game_dir_for() {  # game_dir_for NAME EXECUTABLE SOURCE_DIR
  harness_exe=$(realpath "$2")
  harness_source_dir=$(realpath "$3")
  harness_game_dir "$1"
}
game_dir_for current "$exe" "$source_dir"
game_dir_for base "$base_exe" "$base_source"

# Scripted views. Main menu row 1 ("Start Local Game") spans x 245.5 to 385.5, y 167.25 to
# 192.25; "Sedan" in the centred car selection x 145.5 to 245.5, y 230 to 255. Every start
# of a race (F9 too) opens the car selection; choosing the sedan the car already is closes it.
: >"$work/start.txt"
cat >"$work/grid.txt" <<EOF
1.0 click 315 179
1.5 click 195 242
2.0 key F9
2.5 click 195 242
EOF
cat "$work/grid.txt" - >"$work/night.txt" <<EOF
3.0 text n
EOF
cat "$work/grid.txt" - >"$work/menu.txt" <<EOF
3.0 key Escape
EOF
# F9 at 2.0 s: five red lamps go out one per second, then "Go"; the throttle is held from
# before that to the end of the run.
cat "$work/grid.txt" - >"$work/cars.txt" <<EOF
7.5 hold Up 1000
EOF
cat "$work/cars.txt" - >"$work/carsnight.txt" <<EOF
3.0 text n
EOF
cp "$work/cars.txt" "$work/cars60.txt"
cp "$work/grid.txt" "$work/field.txt"
cp "$work/night.txt" "$work/fieldnight.txt"
: >"$work/cold.txt"
car_extra=8  # s: the car views' count-down, added to their runs and left out
field_from=8.5   # s: the field views are measured from here (a second after "Go") ...
field_until=13   # s: ... to here, while the field is still in view

view_seconds() {  # view_seconds VIEW: how long its runs last
  case $1 in cars*) echo $((seconds + car_extra)) ;; field*) echo "$field_until" ;; *) echo "$seconds" ;; esac
}

# run BUILD VIEW ROUND: one run; frame times to $work/BUILD.VIEW.ROUND.times, CPU seconds
# (user, system) and the run's length to $work/BUILD.VIEW.ROUND.cpu.
run() {
  local build=$1 view=$2 round=$3
  [ -f "$work/$view.txt" ] || { echo "bench_compare: no view called $view" >&2; exit 1; }
  local vsync=0 drivers=0 cache="$work/cache.$build" every=1
  case $view in cars60) vsync=1 ;; esac
  # The still views measure drawing: every frame is drawn, as an old build does. The car
  # views and the cold start run as a player's game does.
  case $view in cars* | field*) drivers=5 every= ;; cold) every= ;; esac
  if [ "$view" = cold ]; then cache=$(mktemp -d "$work/cold.XXXXXX"); fi
  mkdir -p "$cache"
  local look=
  if [ "$build" = current ]; then look=$(printf 'resolution=%s\ndetail=%s\n' "$scale" "$detail"); fi
  printf '[video]\nvsync=%s\n%s\n[ai]\ndrivers=%s\n' "$vsync" "$look" "$drivers" >"$work/$build/settings.ini"
  local length
  length=$(view_seconds "$view")
  harness_wrapper=(/usr/bin/time -f "%U %S" -o "$work/$build.$view.$round.cpu")
  harness_run "$build" $((length + 60)) VELMORA_EXIT_AFTER_SECONDS="$length" \
    VELMORA_INPUT_SCRIPT="$work/$view.txt" VELMORA_STATS_FILE="$work/$build.$view.$round.stats" \
    VELMORA_FRAME_TIMES="$work/$build.$view.$round.times" LD_PRELOAD="$timer" MESA_SHADER_CACHE_DIR="$cache" \
    ${every:+VELMORA_DRAW_EVERY_FRAME=1}
  [ "$status" -eq 0 ] || fail "$build ($view) exited with status $status"
  [ -s "$work/$build.$view.$round.times" ] || fail "$build ($view) drew no frames"
  echo "$length" >>"$work/$build.$view.$round.cpu"
  if [ "$view" = cold ]; then rm -rf "$cache"; fi
}

for round in $(seq 1 "$rounds"); do
  for view in $views; do
    if [ $((round % 2)) -eq 1 ]; then order="base current"; else order="current base"; fi
    for build in $order; do run "$build" "$view" "$round"; done
  done
done

python3 - "$work" "$settle" "$commit" "$seconds" "$rounds" "$(uptime)" "$car_extra" "$field_from" "$field_until" \
  "$scale" "$detail" $views <<'PY'
import glob, statistics, sys

work, settle, commit, seconds, rounds, load, car_extra, field_from, field_until, scale, detail = \
    sys.argv[1], float(sys.argv[2]), *sys.argv[3:12]
views = sys.argv[12:]

def settle_of(view):
    if view.startswith("field"):
        return float(field_from)
    return settle + (float(car_extra) if view.startswith("cars") else 0.0)

def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]

def measure(build, view):
    """Per-second frame rates and frame times (ms) from every run of one build and view."""
    rates, frame_ms = [], []
    for path in sorted(glob.glob(f"{work}/{build}.{view}.*.times")):
        times = [float(line) for line in open(path) if line.strip()]
        kept = [t for t in times if t >= settle_of(view) * 1000.0]
        frame_ms += [b - a for a, b in zip(kept, kept[1:])]
        if len(kept) < 2:
            continue
        window_start, frames = kept[0], 0
        for t in kept[1:]:
            frames += 1
            if t - window_start >= 1000.0:
                rates.append(frames * 1000.0 / (t - window_start))
                window_start, frames = t, 0
    return rates, frame_ms

def cpu_share(build, view):
    """CPU seconds per second of each run (user and system together)."""
    shares = []
    for path in sorted(glob.glob(f"{work}/{build}.{view}.*.cpu")):
        words = open(path).read().split()
        try:
            user, system, length = float(words[-3]), float(words[-2]), float(words[-1])
        except (IndexError, ValueError):
            continue
        shares.append((user + system) / length)
    return shares

def view_scales(view):
    """Per run of this build, the scale its view was drawn at, second by second."""
    runs = []
    for path in sorted(glob.glob(f"{work}/current.{view}.*.stats")):
        values = []
        for line in open(path):
            words = line.split()
            if words and words[0] == "fps" and "view_scale" in words[:-1]:
                values.append(float(words[words.index("view_scale") + 1]))
        if values:
            runs.append(values)
    return runs

def first_frames(build, cold):
    found = []
    for path in glob.glob(f"{work}/{build}.*.stats"):
        if (path.split(".")[-3] == "cold") != cold:
            continue
        for line in open(path):
            words = line.split()
            if len(words) >= 2 and words[0] == "first_frame_ms":
                found.append(float(words[1]))
    return found

print(f"runs:   {rounds} rounds x {seconds} s per view and build (first {settle:.0f} s left out), "
      f"631 x 758, software GL, default course")
print(f"this build: resolution {scale}, detail {detail}")
print(f"load:   {load.strip()}")
print(f"{'view':<9} {'build':<10} {'FPS median':>10} {'frame ms median':>16} {'p99':>8} {'frames':>7} {'CPU/s':>6}")
failed = False
for view in views:
    medians, cpus = {}, {}
    for build, label in (("base", commit[:10]), ("current", "this")):
        rates, frame_ms = measure(build, view)
        shares = cpu_share(build, view)
        cpus[build] = statistics.median(shares) if shares else None
        cpu_text = f"{cpus[build]:>6.2f}" if shares else f"{'-':>6}"
        if not rates:
            # A still view (the menu) may rightly draw a frame or two and no more.
            print(f"{view:<9} {label:<10} {'-':>10} {'-':>16} {'-':>8} {len(frame_ms):>7} {cpu_text}")
            continue
        medians[build] = statistics.median(rates)
        print(f"{view:<9} {label:<10} {medians[build]:>10.1f} {statistics.median(frame_ms):>16.2f} "
              f"{percentile(frame_ms, 99):>8.2f} {len(frame_ms):>7} {cpu_text}")
    ratios = []
    if len(medians) == 2:
        ratios.append(f"FPS {medians['current'] / medians['base']:.3f}")
    if cpus.get("base") and cpus.get("current") is not None:
        ratios.append(f"CPU {cpus['current'] / cpus['base']:.3f}")
    if ratios:
        print(f"{view:<9} {'ratio':<10} " + ", ".join(ratios))
    scales = view_scales(view)
    if scales:
        ends = [run[-1] for run in scales]
        print(f"{view:<9} {'scale':<10} ended at {statistics.median(ends):.2f} median "
              f"({min(ends):.2f} to {max(ends):.2f}); per second, first run: "
              + " ".join(f"{s:.2f}" for s in scales[0]))
for cold, kind in ((False, "filled cache"), (True, "empty cache")):
    medians = {}
    for build, label in (("base", commit[:10]), ("current", "this")):
        found = first_frames(build, cold)
        if found:
            medians[build] = statistics.median(found)
            print(f"first frame, {kind}, {label}: {medians[build]:.0f} ms median "
                  f"({min(found):.0f} to {max(found):.0f} over {len(found)} runs)")
    if len(medians) == 2:
        print(f"first frame, {kind}, ratio: {medians['current'] / medians['base']:.3f}")
sys.exit(1 if failed else 0)
PY
