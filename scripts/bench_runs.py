#!/usr/bin/env python3
"""Times whole korvalen runs on generated boards against two floors and prints the ratios.

For each size there are two boards: a random one and one whose every caller
is newer than all before (ascending). The floors are tools/floor_scan.c:
the scan floor (the least a program can do to find the same table, writing
nothing) and the durable floor (--board: the same job as a small run, the
BBS files read, the table found and both screens written durably: write,
fsync, rename, one fsync of the folder). The scan floor's table is first
checked once against the one korvalen writes into the .BBS screen, on both
boards.

Then, in each of --rounds interleaved rounds, every run below is timed once
(wall time, from spawn to exit, and CPU time), and each ratio is formed
within the round; the table gives the median of the per-round ratios, so a
slow moment of the machine shifts both sides of a ratio alike:

  k/durable      korvalen against the durable floor, the same job (stdout on
                 /dev/null); cpu: in CPU time
  k/scan         korvalen against the scan floor, wall time; cpu: in CPU time
                 (user + system), which leaves out the waits for the disk
                 that only korvalen's durable screens make
  pty/k          korvalen with stdout on a pseudo-terminal whose other end is
                 read at once, against korvalen on /dev/null
  asc/durable    korvalen against the durable floor, both on the ascending board

Peak memory is korvalen's on the random board, by tools/peak_memory.c; system
calls are counted once with strace -f -c for korvalen and the durable floor;
instructions a record by callgrind, once, at 1,000,000 users and more.
It exits with 1 when a target is missed. Run as root, the small boards'
durable-floor ratio is information only: a root run checks what the root
rule asks, which the floor does not, and scripts/bench.sh judges that target
in a second run as an ordinary account.

Usage: bench_runs.py --korvalen BIN --floor BIN --peak BIN [--rounds N] RECORDS=DIR=ASCENDING_DIR ...
"""

import argparse
import fcntl
import os
import statistics
import struct
import subprocess
import sys
import termios
import time

# The generated boards' configuration (tools/generated_board.h).
FLOOR_ARGS = ["5", "Sysop", "The Sysop"]
USERS = os.path.join("SF", "SFUSERS.DAT")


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


class Timing:
    def __init__(self, wall, cpu):
        self.wall = wall
        self.cpu = cpu


def finish(pid, started, argv):
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - started
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{' '.join(argv)} ended with {code}")
    return Timing(seconds, usage.ru_utime + usage.ru_stime)


def run_to_null(argv, cwd, env):
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        started = time.perf_counter()
        return finish(spawn(argv, cwd, null, env), started, argv)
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
        return finish(pid, started, argv)
    finally:
        os.close(master)
        if slave >= 0:
            os.close(slave)


def korvalen_table(korvalen, directory, env):
    """(name, from) of each caller row of the .BBS korvalen writes, padding dropped."""
    run_to_null(korvalen, directory, env)
    with open(os.path.join(directory, "SCREENS", "BULLETIN.BBS"), "rb") as screen:
        lines = screen.read().split(b"\r\n")
    rows = lines[5:15]  # the ten caller rows, after the heading and the column titles
    return [(row[5:27].rstrip(b" "), row[28:55].rstrip(b" ")) for row in rows]


def floor_table(floor, directory):
    """The floor's table, compared as the screen shows it: trailing spaces dropped."""
    out = subprocess.run(floor + [os.path.join(directory, USERS)] + FLOOR_ARGS,
                         stdout=subprocess.PIPE, check=True).stdout
    return [tuple(field.rstrip(b" ") for field in line.split(b"\t"))
            for line in out.split(b"\n")[:10]]


def peak_kb(peak, korvalen, directory, env):
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        result = subprocess.run(peak + korvalen, cwd=directory, env=env, stdout=null,
                                stderr=subprocess.PIPE, check=True)
    finally:
        os.close(null)
    return int(result.stderr.split()[-1])


def system_calls(argv, cwd, env):
    """The system calls a run makes, its children's included, by strace -f -c."""
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        result = subprocess.run(["strace", "-f", "-c", "-o", "/dev/stderr"] + argv, cwd=cwd,
                                env=env, stdout=null, stderr=subprocess.PIPE, check=True)
    finally:
        os.close(null)
    for line in result.stderr.decode().splitlines():
        if line.split()[-1:] == ["total"]:
            return int(line.split()[3])
    sys.exit(f"no total in strace's count for {argv}")


def instructions(argv, cwd, env):
    """The instructions a run executes, by callgrind."""
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
                                + argv, cwd=cwd, env=env, stdout=null, stderr=subprocess.PIPE,
                                check=True)
    finally:
        os.close(null)
    for line in result.stderr.decode().splitlines():
        if "Collected :" in line:
            return int(line.split()[-1])
    sys.exit(f"no count in callgrind's output for {argv}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--peak", required=True)
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("boards", nargs="+", metavar="RECORDS=DIR=ASCENDING_DIR")
    args = parser.parse_args()
    korvalen = [os.path.abspath(args.korvalen)]
    peak = [os.path.abspath(args.peak)]
    floor = [os.path.abspath(args.floor)]
    durable = floor + ["--board"]
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color"}

    print(f"median of {args.rounds} interleaved rounds ({args.rounds * 5} up to 20,000 records); "
          "ratios formed within each round")
    print(f"{'records':>10} {'korvalen ms':>12} {'durable ms':>10} {'k/durable':>9} {'cpu':>5} "
          f"{'scan ms':>8} {'k/scan':>6} {'cpu':>5} {'pty/k':>6} {'asc/durable':>11} "
          f"{'peak':>8} {'calls k/durable':>15} {'instr/rec':>9}")
    rows = []
    for board in args.boards:
        records, directory, ascending = board.split("=", 2)
        records = int(records)
        for where in (directory, ascending):
            if korvalen_table(korvalen, where, env) != floor_table(floor, where):
                sys.exit(f"the floor's table differs from korvalen's in {where}")
        scan_run = floor + [USERS] + FLOOR_ARGS
        runs = {
            "korvalen": lambda: run_to_null(korvalen, directory, env),
            "durable": lambda: run_to_null(durable, directory, env),
            "scan": lambda: run_to_null(scan_run, directory, env),
            "pty": lambda: run_on_pty(korvalen, directory, env),
            "ascending": lambda: run_to_null(korvalen, ascending, env),
            "ascending durable": lambda: run_to_null(durable, ascending, env),
        }
        for run in runs.values():  # warm the page cache and the binaries
            run()
        rounds = []
        # A small run is over in milliseconds, most of them the disk's syncs,
        # which vary the most: five times the rounds cost little.
        for _ in range(args.rounds * (5 if records <= 20_000 else 1)):
            rounds.append({name: run() for name, run in runs.items()})

        def median_ratio(top, bottom, measure="wall"):
            return statistics.median(getattr(r[top], measure) / getattr(r[bottom], measure)
                                     for r in rounds)

        def median_ms(name):
            return statistics.median(r[name].wall for r in rounds) * 1000

        row = {
            "records": records,
            "durable": median_ratio("korvalen", "durable"),
            "durable cpu": median_ratio("korvalen", "durable", "cpu"),
            "scan": median_ratio("korvalen", "scan"),
            "scan cpu": median_ratio("korvalen", "scan", "cpu"),
            "pty": median_ratio("pty", "korvalen"),
            "ascending": median_ratio("ascending", "ascending durable"),
            "peak": max(peak_kb(peak, korvalen, directory, env) for _ in range(3)),
            "calls": system_calls(korvalen, directory, env),
            "floor calls": system_calls(durable, directory, env),
            "per record": (instructions(korvalen, directory, env) / records
                           if records >= 1_000_000 else None),
        }
        rows.append(row)
        per_record = f"{row['per record']:.1f}" if row["per record"] is not None else "-"
        print(f"{records:>10,} {median_ms('korvalen'):>12.1f} {median_ms('durable'):>10.1f} "
              f"{row['durable']:>9.2f} {row['durable cpu']:>5.2f} {median_ms('scan'):>8.1f} {row['scan']:>6.2f} "
              f"{row['scan cpu']:>5.2f} {row['pty']:>6.2f} {row['ascending']:>11.2f} "
              f"{row['peak'] / 1024:>5.1f} MB {row['calls']:>7}/{row['floor calls']:<7} "
              f"{per_record:>9}", flush=True)

    targets = []
    for row in rows:
        n = f"{row['records']:,}"
        if row["records"] >= 1_000_000:
            targets += [
                (f"korvalen within 0.95x of the durable floor at {n}", row["durable"] <= 0.95,
                 f"{row['durable']:.2f}x"),
                (f"korvalen within 0.95x of the scan floor's CPU time at {n}",
                 row["scan cpu"] <= 0.95, f"{row['scan cpu']:.2f}x"),
                (f"at most 60 instructions a record at {n}", row["per record"] <= 60,
                 f"{row['per record']:.1f}"),
                (f"on a pty within 1.05x of off a pty at {n}", row["pty"] <= 1.05,
                 f"{row['pty']:.2f}x"),
                (f"ascending board within 1.5x of the durable floor on it at {n}",
                 row["ascending"] <= 1.5, f"{row['ascending']:.2f}x"),
            ]
        if row["records"] <= 20_000:
            # As root the run checks what the root rule asks, which the floor
            # does not: shown, and judged in a run as an ordinary account.
            met = None if os.geteuid() == 0 else row["durable"] <= 1.05
            targets.append((f"korvalen within 1.05x of the durable floor at {n}", met,
                            f"{row['durable']:.2f}x" + (" as root" if met is None else "")))
    peaks = [row["peak"] for row in rows]
    spread = (max(peaks) - min(peaks)) / 1024
    targets += [
        (f"peak memory the same within 1 MB from {rows[0]['records']:,} to "
         f"{rows[-1]['records']:,} records", spread <= 1, f"{spread:.2f} MB apart"),
        ("peak memory under 8 MB", max(peaks) / 1024 < 8, f"{max(peaks) / 1024:.1f} MB"),
    ]
    print()
    for name, met, figure in targets:
        print(f"  {'info  ' if met is None else 'met   ' if met else 'MISSED'} {name}: {figure}")
    if not all(met is not False for _, met, _ in targets):
        sys.exit(1)


if __name__ == "__main__":
    main()
