#!/usr/bin/env bash
# command_line.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# The game's command line as a shell user meets it, with no display at all: a bad argument,
# a course that cannot be loaded or a replay that cannot be read is refused with status 2 and
# one line on stderr. Had the game gone on to open its window it would have said there is no
# display instead (status 1), so these refusals come before any window; and that is what it
# says when it is asked to play, rather than running on unseen.
set -euo pipefail

exe=$(realpath "${1:?usage: command_line.sh VELMORA_EXECUTABLE SOURCE_DIR}")
source_dir=${2:?usage: command_line.sh VELMORA_EXECUTABLE SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() {  # run ARGS...: sets $status, $out, $err, with no display and a bound on the time
  status=0
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    ASAN_OPTIONS=detect_leaks=0 timeout 60 "$exe" "$@") >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

expect_refused() {  # expect_refused STATUS ARGS...
  local want=$1
  shift
  run "$@"
  local shown="velmora $*"
  [ "$status" -eq "$want" ] || fail "$shown: status $status, not $want"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$shown: stderr is not one line: $err"
  [[ $err == "velmora: "* ]] || fail "$shown: stderr does not start with the program's name: $err"
  [ -z "$out" ] || fail "$shown: printed on stdout: $out"
}

mkdir "$work/folder.dat"
printf 'not a replay\n' >"$work/damaged.rpl"
expect_refused 2 missing.dat
expect_refused 2 folder.dat
expect_refused 2 --replay
expect_refused 2 --replay damaged.rpl
expect_refused 2 --replay=missing.rpl
expect_refused 2 --bogus
expect_refused 2 --courses=1
expect_refused 2 a.dat b.dat
expect_refused 2 -- --missing.dat
[[ $err == *"--missing.dat"* ]] || fail "after --, the course named is not the one judged: $err"

expect_refused 1
[[ $err == *"no display"* ]] || fail "with no display the game does not say so: $err"
expect_refused 1 "$source_dir/data/map1.dat"

run --version
[ "$status" -eq 0 ] && [[ $out =~ ^velmora\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: status $status, '$out'"
run --help
[ "$status" -eq 0 ] && [[ $out == *--replay* ]] || fail "--help: status $status"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: refusals come with status 2 and one line before any window; no display is said"
