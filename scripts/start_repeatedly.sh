#!/usr/bin/env bash
# start_repeatedly.sh EXECUTABLE [STARTS] [LIMIT_SECONDS]
#
# Starts the game STARTS times (default 100), one after another, on one private Xvfb server,
# each run ending half a second of the game's clock after its loop began. A start that has
# not ended after LIMIT_SECONDS (default 60) counts as stuck: every thread's stack of it and
# of any child it forked is printed (with gdb, when installed), and it is killed.
#
# A start that hangs is rare and comes with load, so run something busy beside it, e.g.
#     stress-ng --cpu 3 & scripts/start_repeatedly.sh build/test/velmora 200; kill %1
# Prints one line per start ("start 7: ok" or "start 7: STUCK") and a count at the end; the
# exit status is 1 when any start was stuck.
set -euo pipefail

exe=${1:?usage: start_repeatedly.sh EXECUTABLE [STARTS] [LIMIT_SECONDS]}
starts=${2:-100}
limit=${3:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tests/e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start
harness_game_dir game
printf '[ai]\ndrivers=0\n' >"$work/game/settings.ini"

stacks() {
  if command -v gdb >/dev/null 2>&1; then
    gdb -p "$1" -batch -ex "thread apply all bt 30" 2>/dev/null | grep -E '^(Thread|#)' || true
  else
    echo "(gdb is not installed: no stacks)"
  fi
}

stuck=0
for i in $(seq 1 "$starts"); do
  (
    cd "$work/game"
    harness_environment
    export VELMORA_EXIT_AFTER_SECONDS=0.5
    exec ./velmora >/dev/null 2>"$work/stderr"
  ) &
  game=$!
  waited=0
  while kill -0 "$game" 2>/dev/null && [ "$waited" -lt $((limit * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$game" 2>/dev/null; then
    stuck=$((stuck + 1))
    echo "start $i: STUCK"
    stacks "$game"
    for child in $(pgrep -P "$game" || true); do
      echo "--- its child $child:"
      stacks "$child"
      kill -9 "$child" 2>/dev/null || true
    done
    kill -9 "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  else
    wait "$game" || echo "start $i: exited with status $? ($(tail -n 1 "$work/stderr"))"
    echo "start $i: ok"
  fi
done
echo "$((starts - stuck)) of $starts starts ended; $stuck stuck"
[ "$stuck" -eq 0 ]
