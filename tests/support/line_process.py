"""A program the process tests talk to over stdin and read line by line as it prints.

The tests wait for what a process prints, never for a guessed time: expect() reads until a
line it looks for comes, the process ends, or the wait runs out.
"""
import os
import select
import socket
import subprocess
import time


def free_port():
    """A UDP port on 127.0.0.1 that nothing holds now."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class LineProcess:
    """A process whose lines (of stdout, or of stderr with stdout dropped) are read as they come."""

    def __init__(self, name, args, env, stream="stdout", wait=60.0):
        self.name = name
        self.wait = wait  # s: the longest one awaited line may take on a loaded machine
        kwargs = {"stdin": subprocess.PIPE, "env": env}
        if stream == "stderr":
            kwargs["stdout"] = subprocess.DEVNULL
            kwargs["stderr"] = subprocess.PIPE
        else:
            kwargs["stdout"] = subprocess.PIPE
        self.proc = subprocess.Popen(args, **kwargs)
        self.pipe = self.proc.stderr if stream == "stderr" else self.proc.stdout
        self.pending = b""  # read from the pipe, not yet a whole line
        self.lines = []
        self.cursor = 0

    def command(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def _read(self, timeout):
        # Straight from the descriptor: a buffered reader would hold lines select cannot see.
        fd = self.pipe.fileno()
        ready, _, _ = select.select([fd], [], [], timeout)
        if not ready:
            return False
        chunk = os.read(fd, 65536)
        if not chunk:
            return False
        self.pending += chunk
        *whole, self.pending = self.pending.split(b"\n")
        self.lines += [line.decode("utf-8", "replace") for line in whole]
        return True

    def expect(self, text, timeout=None, prefix=False):
        """The first line after the cursor holding text (starting with it, with prefix); the
        cursor moves past it."""
        deadline = time.monotonic() + (self.wait if timeout is None else timeout)
        found = (lambda line: line.startswith(text)) if prefix else (lambda line: text in line)
        while True:
            for i in range(self.cursor, len(self.lines)):
                if found(self.lines[i]):
                    self.cursor = i + 1
                    return self.lines[i]
            left = deadline - time.monotonic()
            if left <= 0 or (not self._read(left) and self.proc.poll() is not None):
                what = "starting with" if prefix else "with"
                raise AssertionError(f"{self.name}: no line {what} {text!r}; last lines: "
                                     + " | ".join(self.lines[-14:]))

    def ask(self, command, answer):
        self.command(command)
        return self.expect(answer)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
