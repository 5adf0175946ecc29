#!/usr/bin/env bash
# finish_after_winner.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# A player who comes home after the winner, on the real program under Xvfb, on the small
# course of e2e_local_race.sh (one straight, two laps driven forwards and in reverse) against
# a computer driver: the winner's finish does not end the player's race; the player's second
# lap still counts, and the finish panel lists both cars home, winner first, with their times.
#
# The pictures in docs/ come from this script run with a Release build:
#   VELMORA_SMOKE_ARTIFACTS=docs bash tests/smoke/finish_after_winner.sh build/release/velmora .
#   finish_after_winner.png  the finish panel once the player is home too
set -euo pipefail

exe=${1:?usage: finish_after_winner.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: finish_after_winner.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

harness_game_dir late "$source_dir/tests/smoke/data/e2e_course.dat"
printf '[ai]\ndrivers=1\nskill=3\n[player]\nname=Ann\n' >"$work/late/settings.ini"

# The drive of e2e_records_replay.sh, started late: the computer car is away at "Go", the
# player waits four seconds on the grid. The game's clock moves 1/30 s with every pass of its
# loop (VELMORA_FRAME_STEP), so the race plays out the same however slow the machine.
go=19.0
after() { awk -v go="$go" -v s="$1" 'BEGIN { printf "%.1f", go + s }'; }
cat >"$work/late.txt" <<EOF2
2.5 click 315 179
5.5 click 315 242
6.0 key F9
$go hold Up 3.2
$(after 3.2) hold Down 8.0
$(after 11.2) hold Up 4.6
$(after 15.8) hold Down 8.0
$(after 23.8) hold Up 0.7
$(after 22.0) screenshot $work/finish_after_winner.png
EOF2
harness_run late 240 VELMORA_INPUT_SCRIPT="$work/late.txt" VELMORA_EXIT_AFTER_SECONDS=$(after 23.0) \
  VELMORA_FRAME_STEP=0.0333333
[ "$status" -eq 0 ] || fail "late: the game exited with status $status"
[ -s "$work/finish_after_winner.png" ] || fail "late: no screenshot"

python3 - "$work/late.stdout" <<'PY' || fail "late: the player's finish after the winner did not count"
import re, sys
lines = [raw.rstrip("\n").partition(" ")[2] for raw in open(sys.argv[1], encoding="cp1252", errors="replace")]
shown = [l[len("display: "):] for l in lines if l.startswith("display: ")]
rows = [s for s in shown if re.match(r"\d+(st|nd|rd|th) ", s)]
print("rows:", " | ".join(rows))
time = r"\d+:\d\d[.,]\d{3}"
if not any(re.fullmatch(rf"1st Computer 1 2/2 {time} {time}", s) for s in rows):
    sys.exit("the computer car is not the winner with both laps")
if not any(re.fullmatch(rf"2nd Ann 2/2 {time} {time}", s) for s in rows):
    sys.exit("the player is not listed home second with a total")
PY
harness_keep_artifacts
echo "PASS: the player's finish after the winner counts and shows"
