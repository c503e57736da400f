#!/usr/bin/env python3
"""Times whole korvalen runs on generated boards and prints the table.

For each board: (a) korvalen with stdout on /dev/null, (b) korvalen with
stdout on a pseudo-terminal whose other end this script reads as fast as it
can, and (c) the floor, `cat SFUSERS.DAT` with stdout on /dev/null. Each is
run once to warm the page cache, then --runs times; the median wall time
counts. Peak resident memory of (a) is /usr/bin/time's figure.

Usage: bench_runs.py --korvalen BIN [--runs N] RECORDS=DIR ...
"""

import argparse
import fcntl
import os
import statistics
import struct
import sys
import tempfile
import termios
import time

def spawn(argv, cwd, stdout_fd, env):
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_DUP2, stdout_fd, 1),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
    ]
    here = os.getcwd()
    os.chdir(cwd)
    try:
        return os.posix_spawn(argv[0], argv, env, file_actions=actions)
    finally:
        os.chdir(here)


def finish(pid, started):
    _, status = os.waitpid(pid, 0)
    seconds = time.perf_counter() - started
    return seconds, os.waitstatus_to_exitcode(status)


def run_to_null(argv, cwd, env):
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        started = time.perf_counter()
        pid = spawn(argv, cwd, null, env)
        return finish(pid, started)
    finally:
        os.close(null)


def run_on_pty(argv, cwd, env):
    """stdout on an 80x25 pseudo-terminal, its output read and dropped."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    try:
        started = time.perf_counter()
        pid = spawn(argv, cwd, slave, env)
        os.close(slave)
        slave = -1
        while True:
            try:
                if not os.read(master, 1 << 16):
                    break
            except OSError:  # EIO: every writer has gone
                break
        return finish(pid, started)
    finally:
        os.close(master)
        if slave >= 0:
            os.close(slave)


def measure(run, argv, cwd, env, runs):
    run(argv, cwd, env)  # warm the page cache and the binary
    results = [run(argv, cwd, env) for _ in range(runs)]
    codes = {code for _, code in results}
    if codes != {0}:
        sys.exit(f"{' '.join(argv)} in {cwd} ended with {sorted(codes)}")
    return statistics.median(s for s, _ in results)


def peak_rss_kb(argv, cwd, env):
    """The run's peak resident set, by /usr/bin/time: a child spawned from
    this script would carry the interpreter's own peak in its count."""
    with tempfile.NamedTemporaryFile("r") as report:
        time_argv = ["/usr/bin/time", "-o", report.name, "-f", "%M"] + argv
        _, code = run_to_null(time_argv, cwd, env)
        if code != 0:
            sys.exit(f"{' '.join(time_argv)} in {cwd} ended with {code}")
        return int(report.read().split()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("boards", nargs="+", metavar="RECORDS=DIR")
    args = parser.parse_args()
    korvalen = [os.path.abspath(args.korvalen)]
    cat = ["/bin/cat", os.path.join("SF", "SFUSERS.DAT")]
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color"}

    print(f"median of {args.runs} runs each; (a) stdout /dev/null, (b) stdout a pty read at once, "
          "(c) cat FILE > /dev/null")
    header = (f"{'records':>9} {'(a) rec/s':>12} {'(b) rec/s':>12} {'(a) ms':>8} {'(b) ms':>8} "
              f"{'(c) ms':>7} {'(a)/(c)':>8} {'(b)/(a)':>8} {'RSS (a)':>9}")
    print(header)
    rows = []
    for board in args.boards:
        records, directory = board.split("=", 1)
        records = int(records)
        a = measure(run_to_null, korvalen, directory, env, args.runs)
        rss = max(peak_rss_kb(korvalen, directory, env) for _ in range(3))
        b = measure(run_on_pty, korvalen, directory, env, args.runs)
        c = measure(run_to_null, cat, directory, env, args.runs)
        rows.append((records, a, b, c, rss))
        print(f"{records:>9} {records / a:>12,.0f} {records / b:>12,.0f} {a * 1000:>8.1f} "
              f"{b * 1000:>8.1f} {c * 1000:>7.1f} {a / c:>8.2f} {b / a:>8.2f} "
              f"{rss / 1024:>6.1f} MB")

    smallest, largest = min(rows), max(rows)
    _, a, b, c, rss = largest
    rss_spread_mb = abs(largest[4] - smallest[4]) / 1024
    targets = [
        (f"(a) within 3x of (c) at {largest[0]:,} records", a / c <= 3, f"{a / c:.2f}x"),
        (f"(b) within 1.5x of (a) at {largest[0]:,} records", b / a <= 1.5, f"{b / a:.2f}x"),
        (f"peak RSS the same within 1 MB at {smallest[0]:,} and {largest[0]:,} records",
         rss_spread_mb <= 1, f"{rss_spread_mb:.2f} MB apart"),
        ("peak RSS under 8 MB", rss / 1024 < 8, f"{rss / 1024:.1f} MB"),
    ]
    print()
    for name, met, figure in targets:
        print(f"  {'met   ' if met else 'MISSED'} {name}: {figure}")


if __name__ == "__main__":
    main()
