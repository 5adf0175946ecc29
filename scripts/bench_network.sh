#!/usr/bin/env bash
# bench_network.sh: what a network game costs, on this machine, over loopback.
#
# For 2, 4, 8 and 16 players it starts that many headless games (tests/net_game_peer: the
# game's main window and network module without a window, at about 60 frames a second), lets
# the first host and the others join at 127.0.0.1, and once every game has every car it
# measures for 20 seconds:
#   - the bytes each player sends and receives per second: UDP payload, that is the game's
#     messages with the network library's headers, acknowledgements and pings (add 28 bytes of
#     IP and UDP header per datagram for what goes on the wire); the host apart, the guests as
#     their mean;
#   - the datagrams per second the host sends;
#   - the host's CPU time per second (user and system, from /proc/<pid>/stat), in ms.
# Every player also drives now and then, as in a race; traffic does not depend on it.
#
# After the 16-player row comes one more, "16+flood": the same game while a hostile player
# (tests/net_flood) opens 200 connections from one socket and, as a member, sends 10,000 chat
# lines of 65,000 bytes and 10,000 version requests at up to 40 MB/s; meanwhile a 17th player
# joins. Below it: the host's longest game-loop pass and the longest time it spent in the
# network module in it, its resident memory before and after, and whether the late player got in.
#
# Settings, all optional:
#   VELMORA_BENCH_PEER=<file>     run this game_peer instead of building one (build/release)
#   VELMORA_BENCH_SECONDS=<s>     measure for s seconds instead of 20
#   VELMORA_BENCH_PLAYERS="2 4"   the player counts to measure
#   VELMORA_BENCH_FLOOD=<file>    the net_flood to use (built beside game_peer otherwise);
#                                 VELMORA_BENCH_FLOOD=off skips the flood row
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VELMORA_BENCH_SECONDS:-20}
player_counts=${VELMORA_BENCH_PLAYERS:-2 4 8 16}

peer=${VELMORA_BENCH_PEER:-}
if [ -z "$peer" ]; then
  cmake -S "$source_dir" -B "$source_dir/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF > /dev/null
  cmake --build "$source_dir/build/release" --target game_peer net_flood > /dev/null
  peer="$source_dir/build/release/tests/game_peer"
fi
flood_tool=${VELMORA_BENCH_FLOOD:-$(dirname "$peer")/net_flood}
[ -x "$peer" ] || { echo "bench_network: $peer is not an executable" >&2; exit 1; }

work=$(mktemp -d /tmp/velmora-bench-network-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ticks_per_second=$(getconf CLK_TCK)

# Waits until the file holds at least `count` lines matching the extended regex.
wait_for() {
  local file=$1 pattern=$2 seconds=$3 count=${4:-1}
  local deadline=$((SECONDS + seconds))
  while [ "$(grep -cE "$pattern" "$file" 2> /dev/null || true)" -lt "$count" ]; do
    if [ "$SECONDS" -gt "$deadline" ]; then
      echo "bench_network: no \"$pattern\" in $file:" >&2
      cat "$file" >&2
      exit 1
    fi
    sleep 0.05
  done
}

# user + system ticks of a process: fields 14 and 15 of /proc/<pid>/stat, counted after the
# command name, which may hold spaces.
cpu_ticks() {
  local stat
  stat=$(< "/proc/$1/stat")
  stat=${stat##*) }
  read -r -a fields <<< "$stat"
  echo $((fields[11] + fields[12]))
}

# "sent received datagrams-sent" of one player, asked now.
traffic_of() {
  local i=$1 before
  before=$(grep -c '^traffic ' "$work/$i.out" || true)
  echo traffic >&"${fds[$i]}"
  wait_for "$work/$i.out" '^traffic ' 5 $((before + 1))
  grep '^traffic ' "$work/$i.out" | tail -1 |
    sed -E 's/.*sent=([0-9]+) received=([0-9]+) sent-datagrams=([0-9]+).*/\1 \2 \3/'
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

printf '%-8s %14s %14s %14s %14s %16s %14s\n' players "host sent B/s" "host recv B/s" \
  "guest sent B/s" "guest recv B/s" "host datagrams/s" "host CPU ms/s"

# One row of the table: every player drives while the traffic of the last `n` players is counted.
measure_row() {
  local label=$1
  for ((i = 0; i < n; i++)); do echo "drive $seconds" >&"${fds[i]}"; done
  sleep 1

  declare -a sent0=() received0=()
  for ((i = 0; i < n; i++)); do
    # Asked apart from the read, so a peer that does not answer stops the run (set -e).
    traffic=$(traffic_of "$i")
    read -r sent0[i] received0[i] datagrams0_i <<< "$traffic"
    [ "$i" = 0 ] && host_datagrams0=$datagrams0_i
  done
  cpu0=$(cpu_ticks "${run_pids[0]}")
  sleep "$seconds"
  cpu1=$(cpu_ticks "${run_pids[0]}")
  guest_sent=0
  guest_received=0
  for ((i = 0; i < n; i++)); do
    traffic=$(traffic_of "$i")
    read -r sent received datagrams <<< "$traffic"
    if [ "$i" = 0 ]; then
      host_sent=$((sent - sent0[0]))
      host_received=$((received - received0[0]))
      host_datagrams=$((datagrams - host_datagrams0))
    else
      guest_sent=$((guest_sent + sent - sent0[i]))
      guest_received=$((guest_received + received - received0[i]))
    fi
  done
  guests=$((n - 1))
  printf '%-8s %14d %14d %14d %14d %16d %14d\n' "$label" \
    $((host_sent / seconds)) $((host_received / seconds)) \
    $((guest_sent / guests / seconds)) $((guest_received / guests / seconds)) \
    $((host_datagrams / seconds)) $(((cpu1 - cpu0) * 1000 / ticks_per_second / seconds))
}

for n in $player_counts; do
  run="$work/run$n"
  mkdir -p "$run"
  declare -a fds=()
  declare -a run_pids=()
  # A port nobody uses: the host takes it; the others fall back to any port of their own.
  port=$((20000 + (RANDOM % 20000)))
  for ((i = 0; i < n; i++)); do
    mkfifo "$work/$i.in"
    : > "$work/$i.out"
    "$peer" --name "P$i" --port "$port" --broadcast 127.0.0.1 --folder "$run/$i" \
      < "$work/$i.in" > "$work/$i.out" 2> "$work/$i.err" &
    run_pids[i]=$!
    pids+=("$!")
    exec {fd}> "$work/$i.in"
    fds[i]=$fd
  done
  for ((i = 0; i < n; i++)); do wait_for "$work/$i.out" '^ready' 30; done
  echo host >&"${fds[0]}"
  wait_for "$work/0.out" '^(hosted|host-failed)' 10
  grep -q '^hosted' "$work/0.out" || { echo "bench_network: the host could not open port $port" >&2; exit 1; }
  for ((i = 1; i < n; i++)); do
    echo "join 127.0.0.1" >&"${fds[i]}"
    wait_for "$work/$i.out" '^(joined|join-failed)' 20
    grep -q '^joined' "$work/$i.out" || { echo "bench_network: player $i could not join" >&2; exit 1; }
  done
  # Everyone has every car.
  for ((i = 0; i < n; i++)); do
    deadline=$((SECONDS + 20))
    until grep '^state ' "$work/$i.out" | tail -1 | grep -q " count=$n "; do
      [ "$SECONDS" -le "$deadline" ] || { echo "bench_network: player $i never had $n cars" >&2; exit 1; }
      echo state >&"${fds[i]}"
      sleep 0.2
    done
  done
  measure_row "$n"

  if [ "$n" = 16 ] && [ "${VELMORA_BENCH_FLOOD:-}" != off ]; then
    [ -x "$flood_tool" ] || { echo "bench_network: $flood_tool is not an executable" >&2; exit 1; }
    echo frames >&"${fds[0]}"
    wait_for "$work/0.out" '^frames ' 5 1
    rss_before=$(rss_kb "${run_pids[0]}")
    # It runs while its input stays open.
    mkfifo "$work/flood.in"
    "$flood_tool" "$port" 200 10000 65000 10000 40 < "$work/flood.in" > "$work/flood.out" 2> "$work/flood.err" &
    flood_pid=$!
    pids+=("$flood_pid")
    exec {flood_fd}> "$work/flood.in"
    # A real player joins while the flood goes on.
    late=$n
    mkfifo "$work/$late.in"
    : > "$work/$late.out"
    "$peer" --name "P$late" --port "$port" --broadcast 127.0.0.1 --folder "$run/$late" \
      < "$work/$late.in" > "$work/$late.out" 2> "$work/$late.err" &
    late_pid=$!
    pids+=("$late_pid")
    exec {fd}> "$work/$late.in"
    late_fd=$fd
    wait_for "$work/$late.out" '^ready' 30
    wait_for "$work/flood.out" '^(member|refused)' 20
    join_start=$(date +%s%N)
    echo "join 127.0.0.1" >&"$late_fd"
    wait_for "$work/$late.out" '^(joined|join-failed)' 30
    join_ms=$((($(date +%s%N) - join_start) / 1000000))
    late_result=$(grep -oE '^(joined|join-failed)' "$work/$late.out" | head -1)
    measure_row "$n+flood"
    echo frames >&"${fds[0]}"
    wait_for "$work/0.out" '^frames ' 5 2
    frames=$(grep '^frames ' "$work/0.out" | tail -1)
    rss_after=$(rss_kb "${run_pids[0]}")
    echo "  flood: host $frames; host RSS ${rss_before} kB -> ${rss_after} kB" \
      "($(((rss_after - rss_before) / 1024)) MB); late player: $late_result in $join_ms ms;" \
      "flood: $(tr '\n' ' ' < "$work/flood.out")"
    echo quit >&"$late_fd" 2> /dev/null || true
    exec {late_fd}>&-
    exec {flood_fd}>&-
    wait "$late_pid" "$flood_pid" 2> /dev/null || true
  fi

  for ((i = 0; i < n; i++)); do echo quit >&"${fds[i]}" 2> /dev/null || true; done
  for ((i = 0; i < n; i++)); do
    fd=${fds[i]}
    exec {fd}>&-
  done
  for pid in "${run_pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  pids=()
  rm -f "$work"/*.in "$work"/*.out "$work"/*.err
done
