# game_harness.sh: sourced by the end-to-end scripts in tests/smoke/ to run the real game
# on a private Xvfb server from a program folder of its own.
#
#   source "$source_dir/tests/e2e/game_harness.sh"
#   harness_start                       # $work, $display; cleans up on exit
#   harness_game_dir race "$course"     # $work/race: the game with data/ (map1.dat = course)
#   harness_run race 120 VAR=VALUE...   # runs it; $status, $elapsed, $work/race.stdout
#
# harness_wrapper, an array, goes before the game's command line (a measuring tool, say).
#
# The game's stdout is kept with the wall-clock time at which each line arrived
# ("<seconds> <line>"), so a test can tell how far apart two messages came.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the screenshots there for a look.

# Absolute, so the links into the data folder hold from the program folder too.
harness_exe=$(realpath "${exe:?the sourcing script sets exe}")
harness_source_dir=$(realpath "${source_dir:?the sourcing script sets source_dir}")
work=""
display=""
xvfb_pid=""
harness_wrapper=()
# harness_args, an array, goes after the game's command (its own arguments).
harness_args=()
# shellcheck source=private_xvfb.sh
source "$harness_source_dir/tests/e2e/private_xvfb.sh"

harness_cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$work" ]; then rm -rf "$work"; fi
}

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.stderr; do
    [ -s "$log" ] && { echo "--- $(basename "$log"):"; { grep -v '^ALSA lib\|^AL lib' "$log" || true; } | tail -n 40; }
  done
  for log in "$work"/*.stdout; do
    [ -s "$log" ] && { echo "--- $(basename "$log"):"; tail -n 40 "$log"; }
  done
  harness_keep_artifacts
  exit 1
}

# Copies the screenshots (and recordings) to $VELMORA_SMOKE_ARTIFACTS, if it is set.
harness_keep_artifacts() {
  if [ -n "${VELMORA_SMOKE_ARTIFACTS:-}" ] && [ -n "$work" ]; then
    mkdir -p "$VELMORA_SMOKE_ARTIFACTS"
    find "$work" -maxdepth 1 \( -name '*.png' -o -name '*.wav' \) -exec cp {} "$VELMORA_SMOKE_ARTIFACTS/" \;
  fi
}

harness_start() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed, so there is no display to open the window on"
    exit 0
  fi
  command -v python3 >/dev/null 2>&1 || { echo "FAIL: python3 is missing (scripts/install_deps.sh installs it)"; exit 1; }
  work=$(mktemp -d)
  trap harness_cleanup EXIT
  # The checks import helpers from tests/e2e; nothing may be written into the source tree.
  export PYTHONDONTWRITEBYTECODE=1
  start_private_xvfb "$work" || fail "Xvfb did not start"
}

# harness_game_dir NAME [COURSE]: a program folder of its own, so settings.ini is written
# there. Without COURSE the game reads the repository's data folder; with one, a private
# data folder whose map1.dat is COURSE and whose other files lead to the repository's.
harness_game_dir() {
  local name=$1 course=${2:-}
  local dir="$work/$name"
  mkdir "$dir"
  cp "$harness_exe" "$dir/velmora"
  if [ -z "$course" ]; then
    ln -s "$harness_source_dir/data" "$dir/data"
    return
  fi
  mkdir "$dir/data"
  local entry
  for entry in "$harness_source_dir"/data/*; do
    [ "$(basename "$entry")" = map1.dat ] && continue
    ln -s "$entry" "$dir/data/$(basename "$entry")"
  done
  cp "$course" "$dir/data/map1.dat"
}

# harness_environment: what the game needs to run on the private server and report there; for
# a subshell about to start it.
harness_environment() {
  unset WAYLAND_DISPLAY
  export DISPLAY="$display" SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1
  export VELMORA_ERRORS_TO_STDERR=1 VELMORA_LOG_MESSAGES=1
  # In a sanitizer build, the system's GL driver and D-Bus leave allocations behind in
  # libraries that are unloaded before the leak check runs, so their leftovers cannot be
  # told from ours; the unit tests check the game's own code for leaks.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# harness_run NAME TIMEOUT [VAR=VALUE...]: runs the game in $work/NAME with the given
# environment; sets $status and $elapsed (whole seconds). Errors the game reports fail the
# test.
harness_run() {
  local name=$1 limit=$2
  shift 2
  local started=$SECONDS
  local dir="$work/$name"
  status=0
  set +e
  (
    cd "$dir" || exit 1
    harness_environment
    export "$@"
    exec "${harness_wrapper[@]}" timeout "$limit" ./velmora "${harness_args[@]}"
  ) 2>"$work/$name.stderr" | while IFS= read -r line; do
    printf '%s %s\n' "$EPOCHREALTIME" "$line"
  done >"$work/$name.stdout"
  status=${PIPESTATUS[0]}
  set -e
  elapsed=$((SECONDS - started))
  if grep -qF "Velmora error:" "$work/$name.stderr"; then fail "$name: the game reported errors"; fi
  return 0
}
