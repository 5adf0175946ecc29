#!/usr/bin/env bash
# measure_car_jumps.sh: how far the other players' cars jump on screen in a lossy network game.
#
# Starts three headless games (tests/net_game_peer) on 127.0.0.1, each losing a share of the
# datagrams it sends; the first hosts, the others join. Once every game has every car, all three
# drive for a while, then each player reports, over the two cars it does not drive:
#   - snaps: how far a received state moved a car's simulated position (the error a state
#     corrects), their mean and largest;
#   - moves: how far a car's drawn position went in one frame beyond what its own motion took
#     it, which is what the player sees as a jump: median, 95th percentile and largest.
# All distances are scene units in the ground plane (a course tile is 100 units).
#
# Settings, all optional:
#   VELMORA_JUMPS_PEER=<file>    run this game_peer instead of build/release's
#   VELMORA_JUMPS_LOSS=<p>       per cent of sent datagrams lost, default 10
#   VELMORA_JUMPS_SECONDS=<s>    how long everyone drives, default 20
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VELMORA_JUMPS_SECONDS:-20}
loss=${VELMORA_JUMPS_LOSS:-10}
players=3

peer=${VELMORA_JUMPS_PEER:-}
if [ -z "$peer" ]; then
  cmake -S "$source_dir" -B "$source_dir/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF > /dev/null
  cmake --build "$source_dir/build/release" --target game_peer > /dev/null
  peer="$source_dir/build/release/tests/game_peer"
fi
[ -x "$peer" ] || { echo "measure_car_jumps: $peer is not an executable" >&2; exit 1; }

work=$(mktemp -d /tmp/velmora-car-jumps-XXXXXX)
pids=()
declare -a fds=()
cleanup() {
  for fd in "${fds[@]}"; do echo quit >&"$fd" 2> /dev/null || true; done
  sleep 0.5
  for pid in "${pids[@]}"; do kill -9 "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the file holds at least `count` lines matching the extended regex.
wait_for() {
  local file=$1 pattern=$2 seconds=$3 count=${4:-1}
  local deadline=$((SECONDS + seconds))
  while [ "$(grep -cE "$pattern" "$file" 2> /dev/null || true)" -lt "$count" ]; do
    if [ "$SECONDS" -gt "$deadline" ]; then
      echo "measure_car_jumps: no \"$pattern\" in $file:" >&2
      cat "$file" >&2
      exit 1
    fi
    sleep 0.05
  done
}

port=$((20000 + (RANDOM % 20000)))
for ((i = 0; i < players; i++)); do
  mkfifo "$work/$i.in"
  : > "$work/$i.out"
  VELMORA_PEER_SEND_LOSS=$loss "$peer" --name "P$i" --port "$port" --broadcast 127.0.0.1 --folder "$work/p$i" \
    < "$work/$i.in" > "$work/$i.out" 2> "$work/$i.err" &
  pids+=("$!")
  exec {fd}> "$work/$i.in"
  fds[i]=$fd
done
for ((i = 0; i < players; i++)); do wait_for "$work/$i.out" '^ready' 30; done
echo host >&"${fds[0]}"
wait_for "$work/0.out" '^(hosted|host-failed)' 10
grep -q '^hosted' "$work/0.out" || { echo "measure_car_jumps: the host could not open port $port" >&2; exit 1; }
# The search for the session loses datagrams too: a few tries.
for ((i = 1; i < players; i++)); do
  for ((try = 1; try <= 5; try++)); do
    echo "join 127.0.0.1" >&"${fds[i]}"
    wait_for "$work/$i.out" '^(joined|join-failed)' 30 "$try"
    grep -q '^joined' "$work/$i.out" && break
  done
  grep -q '^joined' "$work/$i.out" || { echo "measure_car_jumps: player $i could not join" >&2; cat "$work/$i.out" >&2; exit 1; }
done
for ((i = 0; i < players; i++)); do
  deadline=$((SECONDS + 30))
  until grep '^state ' "$work/$i.out" | tail -1 | grep -q " count=$players "; do
    [ "$SECONDS" -le "$deadline" ] || { echo "measure_car_jumps: player $i never had $players cars" >&2; exit 1; }
    echo state >&"${fds[i]}"
    sleep 0.2
  done
done

# A race, so that the pedals act: the host restarts and everyone waits out the count-down.
echo restart >&"${fds[0]}"
for ((i = 0; i < players; i++)); do wait_for "$work/$i.out" '^race-state 2' 30; done

# What came before the drive (cars placed on the grid) is not counted.
for ((i = 0; i < players; i++)); do echo jumps >&"${fds[i]}"; done
for ((i = 0; i < players; i++)); do wait_for "$work/$i.out" '^jumps ' 10 1; done
for ((i = 0; i < players; i++)); do echo "drive $seconds" >&"${fds[i]}"; done
for ((i = 0; i < players; i++)); do wait_for "$work/$i.out" '^drive-end' $((seconds + 30)); done
for ((i = 0; i < players; i++)); do echo jumps >&"${fds[i]}"; done
echo "loss=$loss% players=$players drive=${seconds}s"
for ((i = 0; i < players; i++)); do
  wait_for "$work/$i.out" '^jumps ' 10 2
  role=guest
  [ "$i" = 0 ] && role=host
  echo "P$i ($role): $(grep '^jumps ' "$work/$i.out" | tail -1)"
  [ -n "${VELMORA_JUMPS_VERBOSE:-}" ] && { echo state >&"${fds[i]}"; sleep 0.3; grep '^state ' "$work/$i.out" | tail -1; }
done
