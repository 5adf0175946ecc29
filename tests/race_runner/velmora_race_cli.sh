#!/usr/bin/env bash
# velmora_race_cli.sh VELMORA_RACE SOURCE_DIR
#
# The race program as a script uses it: what it says and returns for bad arguments, a missing
# course and a course without a goal line; a short race on a course of ours whose JSON reads
# back with every car home; and that it loads no window, GL or sound library.
set -uo pipefail
race=${1:?usage: velmora_race_cli.sh VELMORA_RACE SOURCE_DIR}
source_dir=${2:?usage: velmora_race_cli.sh VELMORA_RACE SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS PATTERN ARGS...: the exit status and a line of stderr matching PATTERN.
expect() {
  local status=$1 pattern=$2
  shift 2
  "$race" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "velmora-race $*: exit $got, expected $status"
  grep -qE -e "$pattern" "$work/err" || fail "velmora-race $*: stderr lacks /$pattern/: $(cat "$work/err")"
}
printf '!WAYPOINT 1,1\n---\n' >"$work/no_goal.dat"
expect 2 "no course file given" --drivers 2
expect 2 "--drivers takes a whole number from 1 to 5" "$source_dir/data/map1.dat" --drivers 6
expect 2 "--skill takes a whole number from 1 to 3" "$source_dir/data/map1.dat" --skill x
expect 2 "unknown option --fast" "$source_dir/data/map1.dat" --fast
expect 2 "--drivers takes a whole number from 1 to 5 \(see" "$source_dir/data/map1.dat" --drivers
expect 2 "--drivers takes a whole number from 1 to 5, not '9'" "$source_dir/data/map1.dat" --drivers=9
expect 2 "--json takes no value" "$source_dir/data/map1.dat" --json=yes
expect 2 "--replay takes a file name" --replay
expect 2 "no course file given" --
expect 2 "one course at a time, not a.dat and b.dat" a.dat b.dat
# Every message of a bad argument is one line.
"$race" a.dat b.dat 2>"$work/err" >/dev/null
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "a bad argument took more than one line: $(cat "$work/err")"
"$race" --version >"$work/out" || fail "--version failed"
grep -qE "^velmora-race [0-9]+(\.[0-9]+)+$" "$work/out" || fail "--version printed: $(cat "$work/out")"
"$race" --help >"$work/out" || fail "--help failed"
for option in drivers laps skill seed step-rate flat json record replay help version; do
  grep -q -e "--$option" "$work/out" || fail "--help does not name --$option"
done
expect 2 "Cannot open the course file $work/missing.dat" "$work/missing.dat"
expect 2 "has no goal line" "$work/no_goal.dat"

course="$source_dir/data/courses/figure_eight.dat"
"$race" "$course" --drivers 2 --laps 1 --skill 3 --seed 5 --json >"$work/race.json" 2>"$work/err" ||
  fail "a short race failed: $(cat "$work/err")"
python3 - "$work/race.json" <<'PY' || fail "the JSON report is not that of a finished race"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["laps"] == 1 and report["drivers"] == 2 and report["failure"] is None, report
assert [car["position"] for car in report["cars"]] == [1, 2], report["cars"]
for car in report["cars"]:
    assert car["finished"] and len(car["lap_ms"]) == 1 and car["best_lap_ms"] == car["lap_ms"][0], car
PY
"$race" "$course" --drivers 2 --laps 1 --skill 3 --seed 5 >"$work/race.txt" 2>&1 ||
  fail "the text report failed"
grep -qE "^1 +[0-9]+ +(sedan|wagon|van) +[0-9]+\.[0-9]{3} " "$work/race.txt" || fail "no winner row in: $(cat "$work/race.txt")"

# A recorded race replays to the same report, text and JSON, byte for byte; a damaged replay is
# refused with its name and the reason.
"$race" "$course" --drivers 2 --laps 1 --skill 3 --seed 5 --record "$work/race.replay" >"$work/recorded.txt" 2>"$work/err" ||
  fail "a recorded race failed: $(cat "$work/err")"
cmp -s "$work/recorded.txt" "$work/race.txt" || fail "recording changed the race's report"
"$race" --replay "$work/race.replay" >"$work/replayed.txt" 2>"$work/err" || fail "the replay was refused: $(cat "$work/err")"
cmp -s "$work/replayed.txt" "$work/race.txt" || fail "the replay's report differs: $(diff "$work/race.txt" "$work/replayed.txt")"
"$race" --replay "$work/race.replay" --json >"$work/replayed.json" 2>"$work/err" || fail "the replay was refused as JSON"
cmp -s "$work/replayed.json" "$work/race.json" || fail "the replay's JSON differs: $(diff "$work/race.json" "$work/replayed.json")"
head -c 2000 "$work/race.replay" >"$work/cut.replay"
expect 2 "The replay $work/cut.replay cannot be used: its checksum does not match" --replay "$work/cut.replay"
expect 2 "The replay $work/missing.replay cannot be read" --replay "$work/missing.replay"
expect 2 "--replay takes no course" --replay "$work/race.replay" "$course"
expect 2 "--record takes a file name" "$course" --record

if command -v readelf >/dev/null; then
  needed=$(readelf -d "$race" | grep NEEDED)
  if echo "$needed" | grep -qiE "SDL|libGL|epoxy|openal|sndfile|espeak|enet"; then
    fail "velmora-race links a window, GL, sound or network library: $needed"
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: arguments, course errors, JSON and text reports, replays, no window or sound libraries"
