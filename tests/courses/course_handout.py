#!/usr/bin/env python3
"""The host's course handed out between game_peer processes on 127.0.0.1.

Usage: course_handout.py GAME_PEER SOURCE_DIR [--measure]

Each case starts a host and a guest in folders of their own (settings, XDG data and cache),
waits for what the peers print, never for a guessed time, and prints PASS/FAIL lines. With
--measure it prints the time from joining to racing for a guest that lacks the course.
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from line_process import LineProcess, free_port  # noqa: E402

GAME_PEER = sys.argv[1]
SOURCE = sys.argv[2]
MEASURE = "--measure" in sys.argv
WAIT = 60.0  # s: the longest any one awaited line may take on a loaded machine


class Peer(LineProcess):
    def __init__(self, name, port, root, data=None):
        folder = os.path.join(root, name)
        os.makedirs(folder, exist_ok=True)
        env = dict(os.environ)
        env["XDG_DATA_HOME"] = os.path.join(folder, "xdg-data")
        env["XDG_CACHE_HOME"] = os.path.join(folder, "xdg-cache")
        env["HOME"] = folder
        self.cache = os.path.join(env["XDG_CACHE_HOME"], "velmora", "courses")
        args = [GAME_PEER, "--name", name, "--port", str(port), "--broadcast", "127.0.0.1",
                "--folder", os.path.join(folder, "program")]
        if data:
            args += ["--data", data]
        super().__init__(name, args, env, "stdout", WAIT)
        self.expect("ready")

    def expect(self, prefix, timeout=None):
        """The first line after the cursor starting with prefix; the cursor moves past it."""
        return super().expect(prefix, timeout, prefix=True)

    def state(self):
        self.command("state")
        return self.expect("state ")

    def close(self):
        if self.proc.poll() is None:
            try:
                self.command("quit")
                self.proc.wait(timeout=10)
            except Exception:
                self.proc.kill()
                self.proc.wait()


def course_file(folder, name, extra_rows=0, tag=""):
    """A small racable course (a loop of road) with `extra_rows` rows of trees for bulk."""
    path = os.path.join(folder, name)
    rows = ["|" + "-" * 10 + "|"] + ["|          |"] * 3 + ["|" + "-" * 10 + "|"]
    with open(path, "w") as f:
        f.write(f"# test course {tag}\n!LAPS 2\n!GOALLINE 5,0\n!WAYPOINT 10,0\n!WAYPOINT 10,4\n!WAYPOINT 0,4\n")
        f.write("\n".join(rows) + "\n")
        for _ in range(extra_rows):
            f.write("P" + " " * 98 + "P\n")
    return path


def hosted_pair(root, guest_data=None):
    port = free_port()
    host = Peer("host", port, root)
    guest = Peer("guest", port, root, guest_data)
    return host, guest


def start_session(host, guest):
    host.command("host")
    host.expect("hosted")
    guest.command("join 127.0.0.1")
    guest.expect("joined")


def hash_of(line):
    return line.split()[-1]


def case_guest_without_the_course_joins_and_races_it(root):
    # More than one piece, so the order of pieces matters.
    course = course_file(root, "loop.dat", extra_rows=300)
    host, guest = hosted_pair(root)
    try:
        host.command("course " + course)
        hosted = host.expect("course loop ")
        start_session(host, guest)
        guest.expect("msg Receiving course loop")
        received = guest.expect("course loop ")
        assert hash_of(received) == hash_of(hosted), (received, hosted)
        assert os.path.exists(os.path.join(guest.cache, hash_of(hosted) + ".dat"))
        host.command("restart")
        host.expect("race-state 1")  # the count-down
        guest.expect("command Restart")
        guest.expect("race-state 2", timeout=WAIT)  # racing
        guest.command("drive 1")
        guest.expect("drive-end")
        assert guest.state().split()[1] == "race=2"
    finally:
        host.close()
        guest.close()


def case_a_different_file_of_the_same_name_gives_way_to_the_hosts(root):
    host_course = course_file(os.path.join(root), "same.dat", tag="host's")
    own = os.path.join(root, "guest", "xdg-data", "velmora", "courses")
    os.makedirs(own, exist_ok=True)
    course_file(own, "same.dat", tag="guest's own")
    host, guest = hosted_pair(root)
    try:
        host.command("course " + host_course)
        hosted = host.expect("course same ")
        guest.command("course " + os.path.join(own, "same.dat"))
        own_line = guest.expect("course same ")
        assert hash_of(own_line) != hash_of(hosted)
        start_session(host, guest)
        assert hash_of(guest.expect("course same ")) == hash_of(hosted)
    finally:
        host.close()
        guest.close()


def case_hostile_host(root, mode, reason):
    course = course_file(root, "loop.dat", extra_rows=300)
    host, guest = hosted_pair(root)
    try:
        host.command("course " + course)
        host.expect("course loop ")
        start_session(host, guest)
        own = hash_of(guest.expect("course loop "))
        host.command("hostile " + mode)
        guest.expect("msg The host's course loop cannot be raced: " + reason)
        guest.expect("game-mode 0")
        # The guest keeps its world: still the course it raced, and no cached copy of the bad one.
        assert guest.state().split()[5] == "mode=0"
        files = os.listdir(guest.cache) if os.path.isdir(guest.cache) else []
        assert files == [own + ".dat"], files
        host.expect("msg guest cannot race loop")
    finally:
        host.close()
        guest.close()


def case_a_guest_gives_up_on_a_host_that_stops_sending(root):
    course = course_file(root, "loop.dat", extra_rows=300)
    host, guest = hosted_pair(root)
    try:
        host.command("course " + course)
        host.expect("course loop ")
        # The host sends the first piece and no more, as a drip that has dried up.
        host.command("hostile stall")
        start_session(host, guest)
        guest.expect("msg Receiving course loop")
        guest.expect("msg The host's course loop cannot be raced: nothing of it arrived for 15 s", timeout=WAIT)
        guest.expect("game-mode 0")
        host.expect("msg guest cannot race loop")
    finally:
        host.close()
        guest.close()


def case_a_new_host_hands_out_the_course_a_transfer_was_cut_short_of(root):
    course = course_file(root, "loop.dat", extra_rows=300)
    port = free_port()
    old_host = Peer("old-host", port, root)
    keeper = Peer("keeper", port, root)
    late = Peer("late", port, root)
    try:
        old_host.command("course " + course)
        hosted = hash_of(old_host.expect("course loop "))
        start_session(old_host, keeper)
        assert hash_of(keeper.expect("course loop ")) == hosted
        # The old host sends the late joiner no more than the first piece, then leaves.
        old_host.command("hostile stall")
        late.command("join 127.0.0.1")
        late.expect("joined")
        late.expect("msg Receiving course loop")
        old_host.command("leave")
        keeper.expect("host-flag 1")
        assert hash_of(late.expect("course loop ")) == hosted
        # The new host still races the course, and the count-down reaches everyone.
        keeper.command("restart")
        late.expect("command Restart")
    finally:
        for peer in (old_host, keeper, late):
            peer.close()


def measure_join_to_race(root):
    """Join to racing for a guest lacking map1.dat, then a 200 KB course, over loopback."""
    bare = os.path.join(root, "bare-data")
    os.makedirs(bare)
    for entry in os.listdir(os.path.join(SOURCE, "data")):
        if entry != "map1.dat":
            os.symlink(os.path.join(SOURCE, "data", entry), os.path.join(bare, entry))
    big = course_file(root, "big.dat", extra_rows=2000)
    for label, course in (("map1.dat", os.path.join(SOURCE, "data", "map1.dat")), ("200 KB course", big)):
        sub = os.path.join(root, label.replace(" ", "-"))
        os.makedirs(sub)
        host, guest = hosted_pair(sub, guest_data=bare)
        try:
            host.command("course " + course)
            host.expect("course ")
            host.command("host")
            host.expect("hosted")
            start = time.monotonic()
            guest.command("join 127.0.0.1")
            guest.expect("joined")
            joined = time.monotonic()
            guest.expect("course ")
            done = time.monotonic()
            print(f"MEASURE {label} ({os.path.getsize(course)} bytes): join {1000 * (joined - start):.0f} ms, "
                  f"course received and loaded {1000 * (done - joined):.0f} ms later, "
                  f"{1000 * (done - start):.0f} ms in all")
        finally:
            host.close()
            guest.close()


def main():
    cases = [
        ("a guest without the course joins and races it", case_guest_without_the_course_joins_and_races_it),
        ("a different file of the same name gives way to the host's",
         case_a_different_file_of_the_same_name_gives_way_to_the_hosts),
        ("hostile host: oversize", lambda r: case_hostile_host(r, "oversize", "it is larger than 4096 KiB")),
        ("hostile host: wrong hash", lambda r: case_hostile_host(r, "wrong-hash", "it does not match its hash")),
        ("hostile host: out of order", lambda r: case_hostile_host(r, "out-of-order", "its pieces came out of order")),
        ("hostile host: loader refuses", lambda r: case_hostile_host(r, "refused", "The course file")),
        ("hostile host: too dear for the network",
         lambda r: case_hostile_host(r, "too-many-objects", "it has 16386 objects, more than the 16384")),
        ("a guest gives up on a host that stops sending", case_a_guest_gives_up_on_a_host_that_stops_sending),
        ("a new host hands out the course a transfer was cut short of",
         case_a_new_host_hands_out_the_course_a_transfer_was_cut_short_of),
    ]
    if MEASURE:
        cases = [("measure", measure_join_to_race)]
    failed = 0
    for name, run in cases:
        root = tempfile.mkdtemp(prefix="velmora-courses-")
        try:
            run(root)
            print("PASS", name, flush=True)
        except AssertionError as error:
            failed += 1
            print("FAIL", name, "-", error, flush=True)
        finally:
            shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
