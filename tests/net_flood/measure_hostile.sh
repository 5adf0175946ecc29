#!/usr/bin/env bash
# What hostile peers cost a host, with the test programs of one build: a flood of version
# requests (the host's longest frame), a guest switching car bodies as fast as it can (bytes the
# host sends for what the guest sent), a member reading slowly while another sends it a lot
# through the host (the host's peak memory), and sixteen silent connections coming back as soon
# as they are dropped (does a real player get in, and how soon), a guest asking 200 times for a
# 4 MiB course and sixteen guests joining at once (the host's peak memory and longest frame).
# Everything on 127.0.0.1.
#
# Usage: [SECTIONS="versions bodies slow strangers courses joins"] [NET_FLOOD=PROGRAM]
#        measure_hostile.sh TESTS_DIR [STRANGER_FLOOD]
#   TESTS_DIR holds game_peer, session_peer and net_flood of the build to measure;
#   STRANGER_FLOOD (default TESTS_DIR/stranger_flood) only makes ENet connections, so any build's
#   will do.
set -u
dir=${1:?usage: measure_hostile.sh TESTS_DIR [STRANGER_FLOOD]}
stranger_flood=${2:-$dir/stranger_flood}
work=$(mktemp -d /tmp/velmora-hostile-XXXXXX)
declare -A pid_of fd_of
cleanup() {
  for name in "${!pid_of[@]}"; do kill -9 "${pid_of[$name]}" 2> /dev/null; done
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start() {  # start NAME PROGRAM ARGS...
  local name=$1
  shift
  mkfifo "$work/$name.in"
  "$@" < "$work/$name.in" > "$work/$name.out" 2> "$work/$name.err" &
  pid_of[$name]=$!
  exec {fd}> "$work/$name.in"
  fd_of[$name]=$fd
}
say() { echo "$2" >&"${fd_of[$1]}"; }
stop() {
  kill -9 "${pid_of[$1]}" 2> /dev/null
  wait "${pid_of[$1]}" 2> /dev/null
  unset "pid_of[$1]"
  eval "exec ${fd_of[$1]}>&-"
  rm -f "$work/$1.in"
}
wait_for() {  # wait_for NAME PATTERN SECONDS [COUNT]
  local deadline=$((SECONDS + $3))
  while [ "$SECONDS" -le "$deadline" ]; do
    [ "$(grep -cE "$2" "$work/$1.out" 2> /dev/null)" -ge "${4:-1}" ] && return 0
    sleep 0.1
  done
  echo "  ($1 printed no \"$2\" in $3 s)"
  return 1
}
last() { grep -E "$2" "$work/$1.out" | tail -1; }
field() { tr ' ' '\n' <<< "$1" | sed -n "s/^$2=//p"; }
free_port() { echo $((20000 + RANDOM % 30000)); }
game_peer() {  # game_peer NAME PORT: with folders of its own, so no course is shared by a cache
  start "$1" env XDG_DATA_HOME="$work/$1.data" XDG_CACHE_HOME="$work/$1.cache" \
    "$dir/game_peer" --name "$1" --port "$2" --broadcast 127.0.0.1
  wait_for "$1" '^ready' 60
}

sections=${SECTIONS:-versions bodies slow strangers courses joins}
net_flood=${NET_FLOOD:-$dir/net_flood}  # the course section needs one that asks for courses
# A course at the size bound: 4 MiB, of 13,700 trees among blanks, within what a guest takes.
big_course() {
  {
    printf '!NAME Big\n!GOALLINE 1,0\n|--|\n'
    awk 'BEGIN { for (i = 1; i <= 41000; ++i) printf "%s%99s\n", (i % 3 == 0 ? "P" : " "), "" }'
  } | head -c $((4 * 1024 * 1024)) > "$work/big.dat"
}
peak_above() {  # peak_above PID RSS_BEFORE_KB: kB of the peak above it
  echo $(( $(awk '/^VmHWM/ {print $2}' "/proc/$1/status") - $2 ))
}
want() { [[ " $sections " == *" $1 "* ]]; }

# --- 100,000 version requests ----------------------------------------------------------------
if want versions; then
port=$(free_port)
game_peer Hana "$port"
say Hana host
wait_for Hana '^hosted' 20
say Hana frames
start flood "$dir/net_flood" "$port" 0 0 0 100000
wait_for flood '^flushed' 240
say Hana frames
wait_for Hana '^frames' 10 2
echo "version requests: 100000, host $(last Hana '^frames')"
stop flood
stop Hana
fi

# --- a guest switching bodies as fast as it can --------------------------------------------
if want bodies; then
port=$(free_port)
for name in Hana Ivo Jun Kai; do game_peer "$name" "$port"; done
say Hana host
wait_for Hana '^hosted' 20
for name in Ivo Jun Kai; do
  say "$name" "join 127.0.0.1"
  wait_for "$name" '^joined' 30
done
sleep 2
for name in Hana Ivo Jun Kai; do say "$name" traffic; done
sleep 1
declare -A sent0 received0
for name in Hana Ivo Jun Kai; do
  line=$(last "$name" '^traffic')
  sent0[$name]=$(field "$line" sent)
  received0[$name]=$(field "$line" received)
done
changes=500
for i in $(seq 1 $changes); do say Ivo "car $((2 + i % 2))"; done
wait_for Ivo '^car-chosen' 120 $changes
sleep 3
for name in Hana Ivo Jun Kai; do say "$name" traffic; done
sleep 1
hana=$(last Hana '^traffic')
ivo=$(last Ivo '^traffic')
out=$(( $(field "$hana" sent) - ${sent0[Hana]} ))
in=$(( $(field "$hana" received) - ${received0[Hana]} ))
ivo_out=$(( $(field "$ivo" sent) - ${sent0[Ivo]} ))
echo "car-type flood: $changes changes by Ivo (3 guests): Ivo sent $ivo_out B; host received $in B, sent $out B;" \
  "body rebuilds: host $(grep -c '^car-type' "$work/Hana.out"), Jun $(grep -c '^car-type' "$work/Jun.out")"
for name in Hana Ivo Jun Kai; do stop "$name"; done
fi

# --- a member reading slowly -----------------------------------------------------------------
if want slow; then
port=$(free_port)
for name in hana gil slow; do start "$name" "$dir/session_peer"; done
say hana "host Tarvokk Hana $port"
wait_for hana '^opened' 10
# Slow joins first, so Gil opens their link, which Slow never answers: Gil sends through the host.
for name in slow gil; do
  say "$name" "hostname 127.0.0.1"
  say "$name" "find $port 2000"
  say "$name" "join Tarvokk ${name^}"
  wait_for "$name" '^joined' 15
  # Slow stops reading before Gil joins, then reads 20 ms in every 300.
  [ "$name" = slow ] && kill -STOP "${pid_of[slow]}"
done
rss0=$(awk '/^VmRSS/ {print $2}' /proc/${pid_of[hana]}/status)
sleep 1.5
sleep 1
for i in $(seq 1 100); do say gil "sendsize 2 60000"; done
for i in $(seq 1 40); do
  sleep 0.3
  kill -CONT "${pid_of[slow]}"
  sleep 0.02
  kill -STOP "${pid_of[slow]}"
done
kill -CONT "${pid_of[slow]}"
hwm=$(awk '/^VmHWM/ {print $2}' /proc/${pid_of[hana]}/status)
echo "slow reader: 6 MB relayed to it; host peak memory $((hwm - rss0)) kB above its own before," \
  "$(grep -c 'reads too slowly' "$work/hana.out") log lines"
for name in hana gil slow; do stop "$name"; done
fi

# --- sixteen silent connections coming back --------------------------------------------------
if want strangers; then
port=$(free_port)
start hana "$dir/session_peer"
say hana "host Tarvokk Hana $port"
wait_for hana '^opened' 10
start strangers "$stranger_flood" "$port" 16
wait_for strangers '^reconnects' 10
start gil "$dir/session_peer"
say gil "hostname 127.0.0.1"
say gil "find $port 3000"
wait_for gil '^found-end' 10
begin=$(date +%s%N)
say gil "join Tarvokk Gil"
wait_for gil '^(joined|error)' 20
end=$(date +%s%N)
echo "16 reconnecting strangers: $(last gil '^(joined|error)' | cut -c1-90) after $(( (end - begin) / 1000000 )) ms;" \
  "flood $(last strangers '^reconnects')"
fi

# --- 200 requests for a 4 MiB course ---------------------------------------------------------
if want courses; then
big_course
port=$(free_port)
game_peer Hana "$port"
say Hana "course $work/big.dat"
wait_for Hana '^course ' 60
say Hana host
wait_for Hana '^hosted' 20
rss0=$(awk '/^VmRSS/ {print $2}' /proc/${pid_of[Hana]}/status)
say Hana frames
start flood "$net_flood" "$port" 0 0 0 0 40 200
wait_for flood '^course-requests' 30
sleep 20
say Hana frames
wait_for Hana '^frames' 10 2
echo "course requests: 200 for a 4 MiB course; host peak memory $(peak_above "${pid_of[Hana]}" "$rss0") kB above" \
  "its own before, host $(last Hana '^frames'), flood got $(last flood '^course-bytes' | cut -d' ' -f2) bytes of pieces in 20 s"
stop flood
stop Hana
fi

# --- sixteen guests joining at once ------------------------------------------------------------
if want joins; then
big_course
port=$(free_port)
game_peer Hana "$port"
say Hana "course $work/big.dat"
wait_for Hana '^course ' 60
say Hana host
wait_for Hana '^hosted' 20
guests=$(seq -f 'g%02g' 1 16)
for name in $guests; do game_peer "$name" "$port"; done
rss0=$(awk '/^VmRSS/ {print $2}' /proc/${pid_of[Hana]}/status)
say Hana frames
for name in $guests; do say "$name" "join 127.0.0.1"; done
begin=$(date +%s%N)
joined=0
for name in $guests; do wait_for "$name" '^joined' 60 && joined=$((joined + 1)); done
received=0
for name in $guests; do wait_for "$name" '^course Big' 240 && received=$((received + 1)); done
end=$(date +%s%N)
say Hana frames
wait_for Hana '^frames' 10 2
echo "16 joins at once ($joined joined, $received had the 4 MiB course $(( (end - begin) / 1000000 )) ms after" \
  "joining): host peak memory $(peak_above "${pid_of[Hana]}" "$rss0") kB above its own before, host $(last Hana '^frames')"
for name in $guests; do stop "$name"; done
stop Hana
fi
