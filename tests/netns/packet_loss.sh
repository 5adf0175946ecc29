#!/usr/bin/env bash
# A three-player race over links that lose 10% of their packets and delay each by 50 ms: every
# player in a network namespace of its own, all joined by veth pairs to a bridge in a fourth
# namespace. One hosts, one joins at the host's typed address, one by a broadcast search of the
# bridge's subnet; all drive, the host restarts the race, and at the end every player must be in
# the same race state with every car present everywhere.
#
# Usage: packet_loss.sh GAME_PEER
# Where the kernel has no netem queue, the players themselves lose 10% of what they send (no
# delay then); where network namespaces cannot be made at all (no root, no iproute2), the three
# play on 127.0.0.1 with that same loss. Either way the race is run, so it is tried everywhere.
set -u

peer_program=${1:?usage: packet_loss.sh GAME_PEER}
[ -x "$peer_program" ] || { echo "FAIL: no game peer at $peer_program"; exit 1; }

tag="vm$$"                      # names of this run's namespaces and links
subnet=10.213.77                # a private /24 of the bridge
broadcast=$subnet.255
host_address=$subnet.1
port=6331
players=(Anna Bert Cleo)
work=$(mktemp -d /tmp/velmora-netns-XXXXXX)
namespaces=0
declare -A pid_of fd_of

cleanup() {
  for name in "${players[@]}"; do
    [ -n "${pid_of[$name]:-}" ] && kill -9 "${pid_of[$name]}" 2> /dev/null
  done
  wait 2> /dev/null
  if [ "$namespaces" = 1 ]; then
    for ns in "${tag}br" "${tag}0" "${tag}1" "${tag}2"; do
      ip netns del "$ns" 2> /dev/null
    done
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  for name in "${players[@]}"; do
    echo "---- $name"
    cat "$work/$name.out" 2> /dev/null
  done
  exit 1
}

# --- the network: a bridge namespace and one namespace per player ---------------------------
make_namespaces() {
  [ "$(id -u)" = 0 ] || { echo "no root for network namespaces"; return 1; }
  command -v ip > /dev/null || { echo "ip (iproute2) is not installed"; return 1; }
  ip netns add "${tag}br" 2> /dev/null || { echo "cannot create network namespaces"; return 1; }
  namespaces=1
  ip -n "${tag}br" link add br0 type bridge || { echo "cannot create a bridge"; return 1; }
  ip -n "${tag}br" link set br0 up
  for i in 0 1 2; do
    ns="${tag}$i"
    ip netns add "$ns" || { echo "cannot create network namespaces"; return 1; }
    ip -n "$ns" link add eth0 type veth peer name port$i netns "${tag}br" || { echo "cannot create veth pairs"; return 1; }
    ip -n "${tag}br" link set port$i master br0
    ip -n "${tag}br" link set port$i up
    ip -n "$ns" addr add "$subnet.$((i + 1))/24" broadcast "$broadcast" dev eth0
    ip -n "$ns" link set lo up
    ip -n "$ns" link set eth0 up
  done
}

impairment="10% loss and 50 ms delay"
peer_env=()
if make_namespaces > "$work/namespaces.why"; then
  for i in 0 1 2; do
    if ! command -v tc > /dev/null ||
       ! ip netns exec "${tag}$i" tc qdisc add dev eth0 root netem loss 10% delay 50ms 2> "$work/tc.err"; then
      impairment="10% loss in the players' own sockets, no delay (no netem queue: $(cat "$work/tc.err" 2> /dev/null))"
      peer_env=(VELMORA_PEER_SEND_LOSS=10)
    fi
  done
else
  # Nothing of our own to route through: the three share the loopback network.
  for ns in "${tag}br" "${tag}0" "${tag}1" "${tag}2"; do ip netns del "$ns" 2> /dev/null; done
  namespaces=0
  broadcast=127.0.0.1
  host_address=127.0.0.1
  # The machine's own port space: not a fixed port another run could hold.
  port=$((20000 + RANDOM % 20000))
  impairment="10% loss in the players' own sockets on 127.0.0.1 ($(cat "$work/namespaces.why"))"
  peer_env=(VELMORA_PEER_SEND_LOSS=10)
fi
echo "links: $impairment"

# --- the players ------------------------------------------------------------------------------
start_player() {
  local i=$1 name=${players[$1]}
  mkfifo "$work/$name.in"
  local run=()
  [ "$namespaces" = 1 ] && run=(ip netns exec "${tag}$i")
  "${run[@]}" env "${peer_env[@]}" "$peer_program" --name "$name" --port "$port" --broadcast "$broadcast" \
    --folder "$work/$name" < "$work/$name.in" > "$work/$name.out" 2> "$work/$name.err" &
  pid_of[$name]=$!
  exec {fd}> "$work/$name.in"
  fd_of[$name]=$fd
}

say() { echo "$2" >&"${fd_of[$1]}"; }

# Waits until the player's output holds a line matching the pattern (an extended regex) at least
# `count` times.
wait_for() {
  local name=$1 pattern=$2 seconds=$3 count=${4:-1}
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -le "$deadline" ]; do
    [ "$(grep -cE "$pattern" "$work/$name.out" 2> /dev/null)" -ge "$count" ] && return 0
    sleep 0.1
  done
  return 1
}

# The player's answer to "state", once it comes.
state_of() {
  local name=$1 before
  before=$(grep -c '^state ' "$work/$name.out")
  say "$name" state
  wait_for "$name" '^state ' 5 $((before + 1)) || fail "$name did not answer"
  grep '^state ' "$work/$name.out" | tail -1
}

field() { tr ' ' '\n' <<< "$1" | sed -n "s/^$2=//p"; }
sorted_ids() { field "$1" cars | tr ';' '\n' | cut -d: -f1 | sort -n | tr '\n' ' '; }

# A search or a connection may lose its packets: like a player, try again.
join() {
  local name=$1 address=$2
  for attempt in 1 2 3 4 5; do
    local before
    before=$(grep -cE '^(joined|join-failed)' "$work/$name.out")
    say "$name" "join $address"
    wait_for "$name" '^(joined|join-failed)' 30 $((before + 1)) || fail "$name hangs joining"
    grep -qE '^joined' "$work/$name.out" && return 0
    echo "$name: join attempt $attempt failed, trying again"
  done
  fail "$name could not join"
}

for i in 0 1 2; do start_player "$i"; done
for name in "${players[@]}"; do wait_for "$name" '^ready' 30 || fail "$name did not start"; done

say Anna host
wait_for Anna '^hosted' 10 || fail "Anna could not host"
join Bert "$host_address"
wait_for Anna '^msg Bert connected' 20 || fail "Anna never saw Bert"
join Cleo ""
for name in Anna Bert; do wait_for "$name" '^msg Cleo connected' 20 || fail "$name never saw Cleo"; done

# Everyone has the three cars before the race starts.
deadline=$((SECONDS + 20))
until [ "$(field "$(state_of Anna)" count)$(field "$(state_of Bert)" count)$(field "$(state_of Cleo)" count)" = 333 ]; do
  [ "$SECONDS" -le "$deadline" ] || fail "the players never had three cars each"
  sleep 0.5
done

for name in "${players[@]}"; do say "$name" "drive 3"; done
sleep 1
say Anna restart
for name in Bert Cleo; do
  wait_for "$name" '^command Restart' 20 || fail "$name never got the restart"
  wait_for "$name" '^command RaceEnabled:2' 30 || fail "$name never got the start"
done
for name in "${players[@]}"; do say "$name" "drive 2"; done
sleep 3

# The same race state everywhere, and every car on every player's screen.
anna=$(state_of Anna)
for name in "${players[@]}"; do
  state=$(state_of "$name")
  echo "$name: $state"
  [ "$(field "$state" race)" = "$(field "$anna" race)" ] || fail "$name is in race state $(field "$state" race)"
  [ "$(field "$state" count)" = 3 ] || fail "$name has $(field "$state" count) cars"
  [ "$(sorted_ids "$state")" = "$(sorted_ids "$anna")" ] || fail "$name has other cars than Anna"
done
[ "$(field "$anna" race)" = 2 ] || fail "the race is not running (state $(field "$anna" race))"

for name in "${players[@]}"; do say "$name" quit; done
for name in "${players[@]}"; do wait_for "$name" '^bye' 10; done
echo "PASS: three players over $impairment agree on race state $(field "$anna" race) and cars $(sorted_ids "$anna")"
