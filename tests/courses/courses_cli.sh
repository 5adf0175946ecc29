#!/bin/bash
# `velmora --courses`: the data folder's courses and the player's own, a broken one with its
# reason, one line each, with no display to open a window on.
# Usage: courses_cli.sh VELMORA SOURCE_DIR
set -u
game=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/xdg/velmora/courses"
printf '!NAME My Loop\n!LAPS 5\n!GOALLINE 1,0\n!WAYPOINT 3,0\n----\n' > "$work/xdg/velmora/courses/mine.dat"
printf '!LAPS 2\n!WAYPOINT 3,0\n----\n' > "$work/xdg/velmora/courses/half"$'\t'"written.dat"
head -c $((4 * 1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' > "$work/xdg/velmora/courses/huge.dat"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/xdg" "$game" --courses) || fail "exit status $?"
echo "$out"
[ "$(echo "$out" | wc -l)" -eq 7 ] || fail "expected 7 lines"
echo "$out" | head -1 | grep -qP '/map1\.dat\tFrostbite Loop\t3\tok$' || fail "map1.dat first"
echo "$out" | grep -qP '/courses/hairpin\.dat\tPaperclip\t3\tok$' || fail "hairpin listed"
# A tab in the file name is written as \t: the line keeps its four fields.
echo "$out" | grep -qP '^[^\t]*/half\\twritten\.dat\thalf\\twritten\t0\tThe course file [^\t]*half\\twritten\.dat has no goal line$' \
  || fail "a course without a goal line, its file name escaped"
echo "$out" | grep -qP '/mine\.dat\tMy Loop\t5\tok$' || fail "the player's own course, by its name"
echo "$out" | grep -qP '/huge\.dat\thuge\t0\tThe course file .*huge\.dat is larger than 4096 KiB; it is not loaded$' \
  || fail "a broken course with its reason"

# A course the game cannot take is refused before any window opens.
env -u DISPLAY "$game" --no-such-option >/dev/null 2>&1 && fail "an unknown option is refused"
echo PASS
