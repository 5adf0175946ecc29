#!/usr/bin/env python3
"""What one velmora-host session costs: CPU share and memory of the host, bytes per second it
sends each guest, and the time from SIGTERM to a guest hosting, with N game_peer guests on
127.0.0.1.

Usage: scripts/measure_host.py [BUILD_DIR] [N...]     (default build/release, 8 and 31 guests)
Build first: cmake --build build/release --target velmora-host game_peer
"""
import json
import os
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "release")
counts = [int(n) for n in sys.argv[2:]] or [8, 31]
sys.argv = [sys.argv[0], os.path.join(build, "velmora-host"), os.path.join(build, "tests", "game_peer")]
sys.path.insert(0, os.path.join(HERE, "..", "tests", "host"))
import host_processes as h  # noqa: E402  (the process helpers of the host's tests)

SAMPLE = 10.0  # s of racing measured
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def sent_bytes(status):
    with open(status) as f:
        return json.load(f)["traffic"]["sent_bytes"]


def measure(guests_wanted):
    with tempfile.TemporaryDirectory(prefix="velmora-host-measure-") as root:
        port = h.free_port()
        status = os.path.join(root, "status.json")
        course = h.course_file(root, "loop")
        server = h.host(root, port, "--course", course, "--laps", "99", "--drivers", "1",
                        "--start-when", str(guests_wanted), "--status", status)
        guests = []
        try:
            server.expect("hosting")
            for i in range(guests_wanted):
                guests.append(h.guest(root, f"g{i}", port))
            server.expect("starting the race")
            for g in guests:
                g.expect("race-state 2")
            pid = server.proc.pid
            cpu0, sent0, t0 = cpu_seconds(pid), sent_bytes(status), time.monotonic()
            time.sleep(SAMPLE)  # the span measured, not a wait for anything to happen
            cpu1, t1 = cpu_seconds(pid), time.monotonic()
            time.sleep(1.2)  # the status file is written once a second
            sent1 = sent_bytes(status)
            span = t1 - t0
            rss = rss_kib(pid)
            signalled = time.monotonic()
            server.proc.send_signal(signal.SIGTERM)
            took_over = None
            deadline = signalled + h.WAIT
            while took_over is None and time.monotonic() < deadline:
                for g in guests:
                    if g._read(0.01) and any(line == "host-flag 1" for line in g.lines):
                        took_over = time.monotonic() - signalled
                        break
            exit_code = server.proc.wait(timeout=h.WAIT)
            print(f"{guests_wanted} guests: host CPU {100 * (cpu1 - cpu0) / span:.1f} % of a core, "
                  f"RSS {rss / 1024:.1f} MiB, out {(sent1 - sent0) / (span + 1.2) / guests_wanted:.0f} B/s per guest, "
                  f"SIGTERM to a new host {took_over * 1000 if took_over else float('nan'):.0f} ms, exit {exit_code}",
                  flush=True)
        finally:
            for p in guests + [server]:
                p.close()


for n in counts:
    measure(n)
