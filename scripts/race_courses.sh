#!/usr/bin/env bash
# Races five computer drivers over three laps of every course at every skill and every seed
# of a range with the Release build of velmora-race, and checks each race: every car
# finishes, none is stuck, the slowest finisher's total is within 1.5 times the fastest's,
# and skill 3 sets a faster best lap than skill 1. The courses are the shipped ones, each of
# them driven the other way round (made here: waypoints in reverse order, the grid left as it
# is, so the cars turn round past the goal line's posts) and a loop whose waypoints skip a
# corner of a block of buildings
# (tools/test_courses/block_loop.dat). Then times the race on map1.dat at skill 2 (wall clock,
# best of 3). Ends with the races finished of the races run.
#
# Usage: scripts/race_courses.sh [BUILD_DIR] [FIRST_SEED-LAST_SEED]
#   (defaults: build/release in the repository, seeds 1-5; a race takes a fraction of a second)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
seeds="${2:-1-5}"
[[ "$seeds" =~ ^([0-9]+)-([0-9]+)$ ]] || { echo "seeds must be FIRST-LAST, not $seeds" >&2; exit 2; }
first_seed=${BASH_REMATCH[1]}
last_seed=${BASH_REMATCH[2]}
race="$build/velmora-race"
[ -x "$race" ] || { echo "no $race: build the velmora-race target first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shipped=("$root/data/map1.dat" "$root"/data/courses/*.dat)
courses=("${shipped[@]}")
for course in "${shipped[@]}"; do
  reversed="$work/reversed_$(basename "$course")"
  python3 - "$course" "$reversed" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
at = [i for i, line in enumerate(lines) if line.startswith("!WAYPOINT")]
for i, line in zip(at, reversed([lines[i] for i in at])):
    lines[i] = line
open(sys.argv[2], "w").write("\n".join(lines))
PY
  courses+=("$reversed")
done
courses+=("$root/tools/test_courses/block_loop.dat")

status=0
races=0
finished=0
for seed in $(seq "$first_seed" "$last_seed"); do
for course in "${courses[@]}"; do
  for skill in 1 2 3; do
    races=$((races + 1))
    if "$race" "$course" --drivers 5 --laps 3 --skill "$skill" --seed "$seed" --json >"$work/skill$skill.json"; then
      finished=$((finished + 1))
    else
      status=1
    fi
  done
  python3 - "$course" "$work" "$seed" <<'PY' || status=1
import json, os, sys
course, work, seed = sys.argv[1], sys.argv[2], sys.argv[3]
best = {}
ok = True
for skill in (1, 2, 3):
    report = json.load(open(f"{work}/skill{skill}.json"))
    cars = report["cars"]
    totals = [c["total_ms"] for c in cars if c["finished"]]
    home = len(totals) == len(cars) and report["failure"] is None
    ratio = max(totals) / min(totals) if totals else float("inf")
    best[skill] = min(c["best_lap_ms"] for c in cars if c["best_lap_ms"] is not None)
    print(f"seed {seed:>3} {os.path.basename(course):18} skill {skill}: {len(totals)}/{len(cars)} home, "
          f"fastest {min(totals) / 1000:.2f} s, slowest/fastest {ratio:.2f}, best lap {best[skill] / 1000:.2f} s"
          + ("" if report["failure"] is None else f", {report['failure']}"))
    ok = ok and home and ratio <= 1.5
if not best[3] < best[1]:
    print(f"seed {seed} {os.path.basename(course)}: skill 3 is not faster than skill 1")
    ok = False
sys.exit(0 if ok else 1)
PY
done
done

echo "races finished: $finished of $races"

fastest=""
for run in 1 2 3; do
  start=$(date +%s.%N)
  "$race" "$root/data/map1.dat" --drivers 5 --laps 3 --skill 2 --seed 1 >/dev/null
  end=$(date +%s.%N)
  took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  if [ -z "$fastest" ] || awk -v t="$took" -v f="$fastest" 'BEGIN { exit !(t < f) }'; then fastest=$took; fi
done
echo "map1.dat, 5 drivers, 3 laps: ${fastest} s of wall time (best of 3)"
awk -v t="$fastest" 'BEGIN { exit !(t < 2.0) }' || { echo "slower than 2 s"; status=1; }
exit $status
