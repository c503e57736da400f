#!/usr/bin/env python3
"""Times whole korvalen runs on generated boards against a floor and prints the ratios.

For each size there are two boards: a random one and one whose every caller
is newer than all before (ascending). The floor is tools/floor_scan.c, the
least a program can do for the same table; its table is first checked once
against the one korvalen writes into the .BBS screen, on both boards.

Then, in each of --rounds interleaved rounds, every run below is timed once
(wall time, from spawn to exit), and each ratio is formed within the round;
the table gives the median of the per-round ratios, so a slow moment of the
machine shifts both sides of a ratio alike:

  korvalen / floor         both with stdout on /dev/null
  pty / korvalen           korvalen with stdout on a pseudo-terminal whose other
                           end is read at once, against korvalen on /dev/null
  korvalen / cat           against `cat SFUSERS.DAT > /dev/null`
  ascending / floor        korvalen against the floor, both on the ascending board

Peak memory is korvalen's on the random board, by tools/peak_memory.c.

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


def finish(pid, started, argv):
    _, status = os.waitpid(pid, 0)
    seconds = time.perf_counter() - started
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{' '.join(argv)} ended with {code}")
    return seconds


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
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color"}

    print(f"median of {args.rounds} interleaved rounds; ratios formed within each round")
    print(f"{'records':>10} {'korvalen ms':>12} {'floor ms':>9} {'k/floor':>8} {'pty/k':>6} "
          f"{'k/cat':>6} {'asc ms':>7} {'asc/floor':>10} {'peak':>8}")
    rows = []
    for board in args.boards:
        records, directory, ascending = board.split("=", 2)
        records = int(records)
        floor = [os.path.abspath(args.floor)]
        cat = ["/bin/cat", USERS]
        for where in (directory, ascending):
            if korvalen_table(korvalen, where, env) != floor_table(floor, where):
                sys.exit(f"the floor's table differs from korvalen's in {where}")
        floor_run = floor + [USERS] + FLOOR_ARGS
        runs = {
            "korvalen": lambda: run_to_null(korvalen, directory, env),
            "floor": lambda: run_to_null(floor_run, directory, env),
            "pty": lambda: run_on_pty(korvalen, directory, env),
            "cat": lambda: run_to_null(cat, directory, env),
            "ascending": lambda: run_to_null(korvalen, ascending, env),
            "ascending floor": lambda: run_to_null(floor_run, ascending, env),
        }
        for run in runs.values():  # warm the page cache and the binaries
            run()
        rounds = []
        for _ in range(args.rounds):
            rounds.append({name: run() for name, run in runs.items()})

        def median_ratio(top, bottom):
            return statistics.median(r[top] / r[bottom] for r in rounds)

        def median_ms(name):
            return statistics.median(r[name] for r in rounds) * 1000

        row = {
            "records": records,
            "floor": median_ratio("korvalen", "floor"),
            "pty": median_ratio("pty", "korvalen"),
            "cat": median_ratio("korvalen", "cat"),
            "ascending": median_ratio("ascending", "ascending floor"),
            "peak": max(peak_kb(peak, korvalen, directory, env) for _ in range(3)),
        }
        rows.append(row)
        print(f"{records:>10,} {median_ms('korvalen'):>12.1f} {median_ms('floor'):>9.1f} "
              f"{row['floor']:>8.2f} {row['pty']:>6.2f} {row['cat']:>6.2f} "
              f"{median_ms('ascending'):>7.1f} {row['ascending']:>10.2f} "
              f"{row['peak'] / 1024:>5.1f} MB", flush=True)

    targets = []
    for row in rows:
        n = f"{row['records']:,}"
        if row["records"] >= 1_000_000:
            targets += [
                (f"korvalen within 1.25x of the floor at {n}", row["floor"] <= 1.25,
                 f"{row['floor']:.2f}x"),
                (f"on a pty within 1.1x of off a pty at {n}", row["pty"] <= 1.1,
                 f"{row['pty']:.2f}x"),
                (f"ascending board within 1.5x of the floor on it at {n}", row["ascending"] <= 1.5,
                 f"{row['ascending']:.2f}x"),
            ]
        if row["records"] == 1000:
            targets.append((f"korvalen within 2.5x of the floor at {n} (start-up)",
                            row["floor"] <= 2.5, f"{row['floor']:.2f}x"))
    peaks = [row["peak"] for row in rows]
    spread = (max(peaks) - min(peaks)) / 1024
    targets += [
        (f"peak memory the same within 1 MB from {rows[0]['records']:,} to "
         f"{rows[-1]['records']:,} records", spread <= 1, f"{spread:.2f} MB apart"),
        ("peak memory under 8 MB", max(peaks) / 1024 < 8, f"{max(peaks) / 1024:.1f} MB"),
    ]
    print()
    for name, met, figure in targets:
        print(f"  {'met   ' if met else 'MISSED'} {name}: {figure}")


if __name__ == "__main__":
    main()
