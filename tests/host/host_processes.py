#!/usr/bin/env python3
"""velmora-host with game_peer guests, all on 127.0.0.1.

Usage: host_processes.py VELMORA_HOST GAME_PEER [NET_FLOOD STRANGER_FLOOD]

Each case waits for what the processes print, never for a guessed time, and prints PASS/FAIL.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from line_process import LineProcess, free_port  # noqa: E402

HOST = sys.argv[1]
GAME_PEER = sys.argv[2]
FLOODS = sys.argv[3:5]  # hostile peers, when given
WAIT = 90.0  # s: the longest any one awaited line may take on a loaded machine


class Process(LineProcess):
    def __init__(self, name, args, env, stream):
        super().__init__(name, args, env, stream, WAIT)

    def close(self):
        self.kill()


def environment(root, name):
    folder = os.path.join(root, name)
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ)
    env["XDG_DATA_HOME"] = os.path.join(folder, "xdg-data")
    env["XDG_CACHE_HOME"] = os.path.join(folder, "xdg-cache")
    env["HOME"] = folder
    return env


def guest(root, name, port, address="127.0.0.1"):
    args = [GAME_PEER, "--name", name, "--port", str(port), "--broadcast", "127.0.0.1",
            "--folder", os.path.join(root, name, "program")]
    peer = Process(name, args, environment(root, name), "stdout")
    peer.expect("ready")
    peer.command("join " + address)
    peer.expect("joined")
    return peer


def host(root, port, *options):
    args = [HOST, "--port", str(port), "--name", "Server"] + list(options)
    return Process("host", args, environment(root, "host"), "stderr")


def course_file(folder, name):
    """A small loop of road, one lap: races end within seconds."""
    path = os.path.join(folder, name + ".dat")
    rows = ["|" + "-" * 10 + "|"] + ["|          |"] * 3 + ["|" + "-" * 10 + "|"]
    with open(path, "w") as f:
        f.write(f"# test course {name}\n!LAPS 1\n!GOALLINE 5,0\n!WAYPOINT 10,0\n!WAYPOINT 10,4\n"
                "!WAYPOINT 0,4\n" + "\n".join(rows) + "\n")
    return path


def roster(peer):
    """(host entry, {entry: car}) as the guest holds them."""
    line = peer.ask("roster", "roster ")
    fields = dict(part.split("=", 1) for part in line.split()[1:])
    entries = {}
    for entry in filter(None, fields["entries"].split(",")):
        entry_id, car, _kind = entry.split(":")
        entries[int(entry_id)] = int(car)
    return int(fields["host"]), entries


def car_ids(peer):
    line = peer.ask("state", "state ")
    cars = line.split("cars=", 1)[1]
    return sorted(int(car.split(":")[0]) for car in cars.split(";") if car)


def wait_until(check, what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.2)  # a poll of what the peers report, not a wait for it to happen
    raise AssertionError("never: " + what)


def case_races_run_by_themselves_on_the_course_list(root):
    port = free_port()
    first, second = course_file(root, "alpha"), course_file(root, "beta")
    status = os.path.join(root, "status.json")
    server = host(root, port, "--course", first, "--course", second, "--drivers", "2", "--skill", "10",
                  "--start-when", "3", "--start-after", "600", "--lobby-wait", "1", "--status", status)
    guests = []
    try:
        server.expect("hosting")
        guests = [guest(root, name, port) for name in ("ann", "bob", "cid")]
        for g in guests:
            server.expect("player joined: ")
            # The guests lack the course: the host hands it out.
            g.expect("course alpha ")
        server.expect("starting the race: 3 players in")
        for g in guests:
            g.expect("race-state 2")  # running
        # The host's entry has no car anywhere: every car is a player's or a computer's.
        host_entry, entries = roster(guests[0])
        assert entries[host_entry] == -1, entries
        cars = car_ids(guests[0])
        assert len(cars) == 5 and len(entries) == 6, (cars, entries)
        assert sorted(car for entry, car in entries.items() if entry != host_entry) == cars, (cars, entries)
        results = server.expect("race finished on alpha: 1. ")
        # Three players and two computer cars raced; the host itself is none of them.
        assert results.count("; ") == 4 and "Server" not in results, results
        # Then the next course of the list, handed out and raced.
        for g in guests:
            g.expect("course beta ")
            g.expect("race-state 2")
        server.expect("race started on beta")
        with open(status) as f:
            text = f.read()
        assert '"format": 1' in text and '"ann"' in text and '"sent_bytes"' in text, text
    finally:
        for p in guests + [server]:
            p.close()


def case_a_guest_joins_mid_race_and_sigterm_hands_the_race_over(root):
    port = free_port()
    course = course_file(root, "gamma")
    # Long enough a race that it is still on when the host goes.
    server = host(root, port, "--course", course, "--laps", "50", "--drivers", "1", "--start-when", "3")
    guests = []
    try:
        server.expect("hosting")
        guests = [guest(root, name, port) for name in ("dee", "eve")]
        server.expect("starting the race: 2 players in")
        for g in guests:
            g.expect("race-state 2")
        # Set to another port, as a player's game is: the host's goes with its address.
        late = guest(root, "fay", free_port(), f"127.0.0.1:{port}")
        guests.append(late)
        server.expect("player joined: fay")
        late.expect("course gamma ")
        wait_until(lambda: len(car_ids(late)) == 4, "the late guest has every player's and the computer's car")
        server.proc.send_signal(signal.SIGTERM)
        assert server.proc.wait(timeout=WAIT) == 0
        server.expect("stopped")
        for g in guests:
            g.expect("msg Server> This host is closing")
        # One of them hosts now; nobody lost the session, and the race goes on.
        wait_until(lambda: sum(" host=1 " in g.ask("state", "state ") for g in guests) == 1, "a new host")
        for g in guests:
            line = g.ask("state", "state ")
            assert " open=1 " in line and "race=2 " in line, line
            assert "connection-lost" not in g.lines, g.lines[-10:]
    finally:
        for p in guests + [server]:
            p.close()


def case_the_player_limit_turns_the_next_one_away(root):
    port = free_port()
    server = host(root, port, "--course", course_file(root, "delta"), "--players", "1", "--start-when", "2")
    peers = []
    try:
        server.expect("hosting")
        peers.append(guest(root, "gil", port))
        args = [GAME_PEER, "--name", "hal", "--port", str(port), "--broadcast", "127.0.0.1",
                "--folder", os.path.join(root, "hal", "program")]
        late = Process("hal", args, environment(root, "hal"), "stdout")
        peers.append(late)
        late.expect("ready")
        late.command("join 127.0.0.1")
        late.expect("session full")
        assert not any(line.startswith("joined") for line in late.lines), late.lines[-10:]
    finally:
        for p in peers + [server]:
            p.close()


def case_hostile_peers_keep_no_player_out(root):
    if len(FLOODS) < 2:
        return
    net_flood, stranger_flood = FLOODS
    port = free_port()
    server = host(root, port, "--course", course_file(root, "delta"), "--start-when", "3")
    floods = []
    guests = []
    try:
        server.expect("hosting")
        # Silent connections that come back when dropped, and a member flooding chat and
        # version requests after a burst of handshakes from one socket.
        floods.append(Process("strangers", [stranger_flood, str(port), "16"], dict(os.environ), "stdout"))
        floods[-1].expect("flooding")
        floods.append(Process("flood", [net_flood, str(port), "200", "300", "65000", "2000"], dict(os.environ),
                              "stdout"))
        floods[-1].expect("member")
        guests.append(guest(root, "gus", port))
        server.expect("player joined: gus")
        server.expect("starting the race: 3 players in")
        guests[0].expect("race-state 2")
        floods[-1].expect("sent chat=")
        # The host still runs the race, for the real player too.
        assert server.proc.poll() is None
        # Their chat is no event of the host's: the log stays short however much they send.
        assert len(server.lines) < 100, len(server.lines)
        assert " open=1 " in guests[0].ask("state", "state ")
    finally:
        for p in guests + floods + [server]:
            p.close()


def case_bad_arguments_and_a_second_signal(root):
    for args in (["--port", "0"], ["--laps", "x"], ["--bogus"], ["stray"], ["--config", "/nonexistent"]):
        result = subprocess.run([HOST] + args, capture_output=True, text=True, timeout=WAIT)
        assert result.returncode == 2, (args, result)
        assert result.stderr.count("\n") == 1 and result.stderr.startswith("velmora-host: "), result.stderr
    config = os.path.join(root, "host.ini")
    port = free_port()
    with open(config, "w") as f:
        f.write(f"[host]\nport = {port}\nname = From file\n")
    server = host(root, free_port(), "--config", config)
    try:
        # The command line's port wins over the file's, the file's name stays.
        line = server.expect("hosting")
        assert '"Server"' in line and str(port) not in line, line
    finally:
        server.close()
    server = Process("host", [HOST, "--config", config], environment(root, "host2"), "stderr")
    try:
        line = server.expect("hosting")
        assert '"From file"' in line and f"port {port}" in line, line
        server.proc.send_signal(signal.SIGINT)
        server.proc.send_signal(signal.SIGINT)
        # Either the second came before the first was handled (gone at once) or after it.
        assert server.proc.wait(timeout=WAIT) in (0, -signal.SIGINT)
    finally:
        server.close()


def main():
    cases = [value for key, value in globals().items() if key.startswith("case_")]
    failed = 0
    for case in cases:
        with tempfile.TemporaryDirectory(prefix="velmora-host-test-") as root:
            try:
                case(root)
                print(f"PASS {case.__name__}", flush=True)
            except Exception as error:  # every case runs; the first failure must not hide others
                failed += 1
                print(f"FAIL {case.__name__}: {error}", flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
